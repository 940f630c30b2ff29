#include "profile/core/write_texts.h"

#include <cstring>

#include "profile/core/verb_traits.h"
#include "profile/line_syntax.h"

namespace quillbox {
namespace {

// These are asked of every key and value a merge copies, most of them a few
// bytes long: one look at each byte costs less there than a search for each
// byte refused. Does text hold a byte that breaks its line (LF, CR,
// Ctrl-Z), or `also`?
bool holds_breaking_or(std::string_view text, char also) {
  for (char c : text) {
    const bool breaking =
        static_cast<unsigned char>(c) <= 0x1a && (c == '\n' || c == '\r' || c == '\x1a');
    if (breaking || c == also) return true;
  }
  return false;
}

bool holds(std::string_view text, char c) {
  return !text.empty() && std::memchr(text.data(), c, text.size()) != nullptr;
}

// What a line break in a text would do.
std::optional<std::string> line_break_in(std::string_view what, std::string_view text) {
  std::string words(what);
  if (holds(text, '\n')) return words + " holds a line feed, which would end its line";
  if (holds(text, '\r')) {
    return words + " holds a carriage return, which other readers take for a line end";
  }
  if (holds(text, '\x1a')) return words + " holds a Ctrl-Z, which would end the text";
  return std::nullopt;
}

std::optional<std::string> section_refusal(std::string_view section) {
  if (section.empty()) return "the section name is empty";
  if (auto broken = line_break_in("the section name", section)) return broken;
  if (holds(section, ']')) return "the section name holds \"]\", which would end it there";
  return std::nullopt;
}

// An empty key is a key like any other: it is the name of the key lines that
// begin with "=".
std::optional<std::string> key_refusal(std::string_view key) {
  if (auto broken = line_break_in("the key", key)) return broken;
  if (holds(key, '=')) return "the key holds \"=\", which would end it there";
  if (key.empty()) return std::nullopt;
  if (key.front() == '[') return "the key begins with \"[\", which makes a section header of it";
  if (key.front() == ';') return "the key begins with \";\", which makes a comment of it";
  return std::nullopt;
}

bool has_outer_blanks(std::string_view text) {
  return !text.empty() && (is_blank(text.front()) || is_blank(text.back()));
}

// The modern syntax trims names and values and takes "#" for a comment too;
// the section "" is the one before the first header.
std::optional<std::string> modern_section_refusal(std::string_view section) {
  if (auto broken = line_break_in("the section name", section)) return broken;
  if (holds(section, ']')) return "the section name holds \"]\", which would end it there";
  if (has_outer_blanks(section)) {
    return "the section name begins or ends with a blank, which would be read without it";
  }
  return std::nullopt;
}

std::optional<std::string> modern_key_refusal(std::string_view key) {
  if (key.empty()) return "the key is empty";
  if (auto broken = line_break_in("the key", key)) return broken;
  if (holds(key, '=')) return "the key holds \"=\", which would end it there";
  if (has_outer_blanks(key))
    return "the key begins or ends with a blank, which would be read without it";
  if (key.front() == '[') return "the key begins with \"[\", which makes a section header of it";
  if (key.front() == ';' || key.front() == '#') {
    return "the key begins with a comment character, which makes a comment of it";
  }
  // A key line of the section "" may be the profile's first line.
  if (key.substr(0, 3) == "\xEF\xBB\xBF") {
    return "the key begins with a byte-order mark, which the profile's first line loses";
  }
  return std::nullopt;
}

std::optional<std::string> modern_refusal(const Request& request) {
  const VerbTraits traits = traits_of(request.verb);
  if (auto refused = modern_section_refusal(request.section)) return refused;
  if (traits.takes_key) {
    if (auto refused = modern_key_refusal(request.key)) return refused;
  }
  if (auto broken = line_break_in("the value", written_text(request))) return broken;
  if (has_outer_blanks(written_text(request))) {
    return "the value begins or ends with a blank, which would be read without it";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> why_unwritable(const Request& request) {
  const VerbTraits traits = traits_of(request.verb);
  if (traits.modern) return modern_refusal(request);
  if (auto refused = section_refusal(request.section)) return refused;
  if (traits.takes_key) {
    if (auto refused = key_refusal(request.key)) return refused;
  }
  // A list is read as a key's value, and an empty key reads as the list of
  // the section's key names instead.
  if (traits.is_list_edit && request.key.empty()) return "the key is empty, which names no list";
  const std::string_view what =
      traits.is_list_edit
          ? (traits_of(request.verb).written == WrittenText::data ? "the replacement"
                                                                  : "the element")
          : "the value";
  return line_break_in(what, written_text(request));
}

bool breaks_line(std::string_view text) {
  return holds_breaking_or(text, '\n');
}

bool section_can_be_written(std::string_view section) {
  return !holds_breaking_or(section, ']');
}

bool key_can_be_written(std::string_view key) {
  if (holds_breaking_or(key, '=')) return false;
  return key.empty() || (key.front() != '[' && key.front() != ';');
}

bool texts_can_be_written(const char* section, const char* key, const char* value) {
  if (section != nullptr && !section_can_be_written(section)) return false;
  if (key != nullptr && !key_can_be_written(key)) return false;
  return value == nullptr || !breaks_line(value);
}

}  // namespace quillbox
