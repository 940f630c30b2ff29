// The syntax of a profile, as the rules of an edit ask it: what a line is
// (a section header, a key line, a comment, text), how names compare,
// which lines wait at the end of a section so that new key lines go in
// front of them, and how the lines an edit writes are spelled. The rules
// (edit_rules.h) know nothing of bytes but through this object.
//
// ClassicSyntax is the syntax of the classic commands: a header begins with
// "[", a comment with ";", a key line holds "=" and its name runs from its
// first non-blank byte up to the "=", blanks kept; blank lines are held
// back and come back as empty lines behind the comment lines that follow
// them. Another syntax is another class with the same members.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "profile/line_syntax.h"

namespace quillbox {

// A key line as an edit writes it.
struct NewKeyLine {
  std::string_view indent;
  std::string_view key;
  std::string_view value;
  bool quoted = false;     // the value in double quotes
  std::string_view after;  // more text after the value
};

// Lines held back that come back as they stand, at the profile's end too
// (a syntax whose blank and comment lines all wait at a section's end).
class LinesHeldAsTheyStand {
 public:
  void hold(std::string_view line) { lines_.emplace_back(line); }
  template <typename Output>
  void give_back(Output& output) {
    for (const std::string& line : lines_) output.write_line(line);
    lines_.clear();
  }
  template <typename Output>
  void end_profile(Output& output) {
    give_back(output);
  }

 private:
  std::vector<std::string> lines_;
};

class ClassicSyntax {
 public:
  // What the line is and, for a key line, its key name, from one look for
  // the "=".
  LineClass classify(std::string_view line, std::string_view& key) const {
    if (line.empty()) return LineClass::other;
    if (line.front() == '[') return LineClass::section_header;
    if (line.front() == ';') return LineClass::comment;
    const void* equals = std::memchr(line.data(), '=', line.size());
    if (equals == nullptr) return LineClass::other;
    // "=" is no blank: the first non-blank byte stands at or before it.
    key = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(equals) - line.data()));
    key.remove_prefix(first_non_blank(key));
    return LineClass::key;
  }

  // Does the header line open the section of that name?
  bool opens(std::string_view header, std::string_view section) const {
    return header_opens(header, section);
  }
  std::string_view section_of(std::string_view header) const { return section_name_of(header); }

  bool same_name(std::string_view a, std::string_view b) const { return names_equal(a, b); }
  // Values that the pairs look for compare as names do.
  bool same_value(std::string_view a, std::string_view b) const { return names_equal(a, b); }

  std::string_view value_of(std::string_view key_line) const {
    return quillbox::value_of(key_line);
  }
  // The value that a reader reads back from a key line written with `value`.
  std::string_view read_back(std::string_view value) const {
    return value.substr(first_non_blank(value));
  }
  // The blanks a line begins with, which a key line written in its place takes.
  std::string_view indent_of(std::string_view line) const {
    return line.substr(0, first_non_blank(line));
  }

  // Where a key line added to a section goes: in front of the lines at the
  // section's end that are held back. Blank lines wait until a line with
  // text comes, and comment lines pass them.
  bool holds_back(LineClass kind, std::string_view line) const {
    return kind == LineClass::other && first_non_blank(line) == line.size();
  }
  // The lines held back, as they come back: each as an empty line, and at
  // the end of the profile not at all.
  class HeldLines {
   public:
    void hold(std::string_view) { ++count_; }
    template <typename Output>
    void give_back(Output& output) {
      for (; count_ > 0; --count_) output.end_line();
    }
    template <typename Output>
    void end_profile(Output&) {
      count_ = 0;
    }

   private:
    std::size_t count_ = 0;
  };

  // "[section]".
  template <typename Output>
  void write_header(Output& output, std::string_view section) const {
    output.write("[");
    output.write(section);
    output.write_line("]");
  }

  // indent, key, "=", the value (in double quotes when quoted), then `after`.
  template <typename Output>
  void write_key_line(Output& output, const NewKeyLine& line) const {
    output.write(line.indent);
    output.write(line.key);
    if (!line.quoted) {
      output.write(std::string_view("=", 1));
      output.write(line.value);
      output.write_line(line.after);
      return;
    }
    output.write(std::string_view("=\"", 2));
    output.write(line.value);
    output.write(std::string_view("\"", 1));
    output.write_line(line.after);
  }

  // The line with `text` added at its end.
  template <typename Output>
  void write_extended(Output& output, std::string_view line, std::string_view text) const {
    output.write(line);
    output.write_line(text);
  }

  // The line commented out; `line` copies itself (edit_rules.h's WholeLine).
  template <typename Output, typename Line>
  void write_commented(Output& output, Line& line) const {
    output.write(";");
    line.copy_to(output);
  }

  // What stands between the profile's last line and a section added after it.
  template <typename Output>
  void write_separator(Output& output) const {
    output.end_line();
  }
};

}  // namespace quillbox
