// The shared grammar of profile lines: classes, names, values, matching.
// Every function works on whole lines without their line end; a NUL byte is
// an ordinary byte of a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillbox {

enum class LineClass { section_header, comment, key, other };

// The six blanks: tab, line feed, vertical tab, form feed, carriage return, space.
constexpr bool is_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Folds A-Z to a-z; every other byte stays.
constexpr char fold_letter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Equal length and equal bytes, A-Z folded.
bool names_equal(std::string_view a, std::string_view b);

// Classified by the first byte and by whether the line holds "=" anywhere.
LineClass classify_line(std::string_view line);

// Index of the first non-blank byte; line.size() when there is none.
std::size_t first_non_blank(std::string_view line);

// Does text begin with name (A-Z folded) followed by delimiter or its end?
bool match_name_view(std::string_view text, std::string_view name, char delimiter);

// Section name of a header line: after "[" up to the first "]" or the end.
std::string_view section_name_of(std::string_view header_line);

// Does this section header line open the section `section`?
bool header_opens(std::string_view header_line, std::string_view section);

// Key name of a key line: from its first non-blank byte up to the first "=".
std::string_view key_name_of(std::string_view key_line);

// Value of a key line: after the first "=", leading blanks skipped.
std::string_view value_of(std::string_view key_line);

// Does this key line hold the key `key`?
bool key_line_holds(std::string_view key_line, std::string_view key);

// A count as a 16-bit result that stops at 32,767 instead of wrapping.
constexpr std::int16_t saturate(std::size_t n) {
  return n > 32767 ? std::int16_t{32767} : static_cast<std::int16_t>(n);
}

}  // namespace quillbox
