// ModernSyntax: the syntax of the INI files of today, beside ClassicSyntax
// (syntax.h) with the same members, and the parts of a key line that the
// modern edits keep when they change one.
//
// A header is "[ name ]" (blanks may stand in front, the name is trimmed,
// text after "]" is ignored); a comment begins, after blanks, with ";" or
// "#"; a key line is `name = value`, name and value trimmed, and a line
// that is neither blank nor a comment and holds no "=" is a key without a
// value. Blank lines and comment lines at a section's end wait there, so
// that a key line added to the section goes after its last key line, and
// come back as they stand.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "profile/core/syntax.h"
#include "profile/line_syntax.h"

namespace quillbox {

// Blanks off both ends.
inline std::string_view trimmed(std::string_view text) {
  text.remove_prefix(first_non_blank(text));
  std::size_t end = text.size();
  while (end > 0 && is_blank(text[end - 1])) --end;
  return text.substr(0, end);
}

// A key line cut into the parts a modern edit keeps: the line is indent,
// name, before, "=", after, value, trailing; without "=", indent, name,
// trailing.
struct KeyLineParts {
  std::string_view indent;
  std::string_view name;
  bool has_equals = false;
  std::string_view before;  // the blanks between the name and "="
  std::string_view after;   // the blanks after "="
  std::string_view value;
  std::string_view trailing;  // the blanks after the value (or the name)

  static KeyLineParts of(std::string_view line) {
    KeyLineParts parts;
    const std::size_t start = first_non_blank(line);
    parts.indent = line.substr(0, start);
    const std::size_t equals = line.find('=', start);
    if (equals == std::string_view::npos) {
      parts.name = trimmed(line.substr(start));
      parts.trailing = line.substr(start + parts.name.size());
      return parts;
    }
    parts.has_equals = true;
    parts.name = trimmed(line.substr(start, equals - start));
    parts.before = line.substr(start + parts.name.size(), equals - start - parts.name.size());
    std::string_view rest = line.substr(equals + 1);
    parts.after = rest.substr(0, first_non_blank(rest));
    parts.value = trimmed(rest);
    parts.trailing = rest.substr(parts.after.size() + parts.value.size());
    return parts;
  }
};

// The members that ClassicSyntax answers alike (how names compare, a
// line's indentation, how a header, an extended line and the separator in
// front of an added section are written) are its own.
class ModernSyntax : public ClassicSyntax {
 public:
  LineClass classify(std::string_view line, std::string_view& key) const {
    const LineClass kind = kind_of(line);
    if (kind == LineClass::key) key = KeyLineParts::of(line).name;
    return kind;
  }
  // What the line is, from its first byte that is no blank.
  LineClass kind_of(std::string_view line) const {
    const std::size_t start = first_non_blank(line);
    if (start == line.size()) return LineClass::other;
    const char first = line[start];
    if (first == '[') return LineClass::section_header;
    if (first == ';' || first == '#') return LineClass::comment;
    return LineClass::key;
  }

  bool opens(std::string_view header, std::string_view section) const {
    return names_equal(section_of(header), section);
  }
  // The name between "[" and the first "]" (or the line's end), trimmed.
  std::string_view section_of(std::string_view header) const {
    std::string_view inside = header.substr(first_non_blank(header) + 1);
    return trimmed(inside.substr(0, inside.find(']')));
  }

  // Values compare as they stand.
  bool same_value(std::string_view a, std::string_view b) const { return a == b; }

  std::string_view value_of(std::string_view key_line) const {
    return KeyLineParts::of(key_line).value;
  }
  std::string_view read_back(std::string_view value) const { return trimmed(value); }

  bool holds_back(LineClass kind, std::string_view line) const {
    return kind == LineClass::comment || first_non_blank(line) == line.size();
  }
  using HeldLines = LinesHeldAsTheyStand;

  // `key = value`, behind the indent; the value is never quoted.
  template <typename Output>
  void write_key_line(Output& output, const NewKeyLine& line) const {
    output.write(line.indent);
    output.write(line.key);
    output.write(line.value.empty() ? std::string_view(" =") : std::string_view(" = "));
    output.write(line.value);
    output.write_line(line.after);
  }

  template <typename Output, typename Line>
  void write_commented(Output& output, Line& line) const {
    output.write(std::string_view(&comment_character_, 1));
    line.copy_to(output);
  }

  // The comment character that write_commented puts in front.
  void use_comment_character(char c) { comment_character_ = c; }
  char comment_character() const { return comment_character_; }

  // The text of a comment line that holds a setting of `key` (";key = 1",
  // "# key=1", "#key"), its comment characters and the blanks after them
  // taken out, the indentation in front kept; empty when it holds none. A
  // comment without "=" counts only when it is the key's name alone.
  std::string uncommented(std::string_view comment, std::string_view key) const {
    const std::size_t start = first_non_blank(comment);
    std::size_t text = start;
    while (text < comment.size() && (comment[text] == ';' || comment[text] == '#')) ++text;
    std::string_view rest = comment.substr(text);
    rest.remove_prefix(first_non_blank(rest));
    const KeyLineParts parts = KeyLineParts::of(rest);
    if (parts.name.empty() || !names_equal(parts.name, key)) return {};
    std::string line(comment.substr(0, start));
    line.append(rest);
    return line;
  }

 private:
  char comment_character_ = ';';
};

}  // namespace quillbox
