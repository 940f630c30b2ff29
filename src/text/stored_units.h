// The ASCII characters that the line rules look for (line feed, CR,
// Ctrl-Z, "[") as a text stores them: one byte in UTF-8 and in the ANSI
// code pages, or one UTF-16 unit in either byte order. A byte below 0x40
// never stands inside another character of an ANSI code page; a higher one
// ("[", a letter) may be the second byte of one there. Searches go over
// the whole units of the bytes given, which begin on a unit.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text_form.h"

namespace quillbox {

enum class StoredUnit {
  byte,            // UTF-8: an ASCII byte is always that character
  code_page_byte,  // ANSI: a byte from 0x40 on may be part of another
  utf16le,
  utf16be,
};

constexpr StoredUnit unit_of(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::utf16le:
      return StoredUnit::utf16le;
    case TextEncoding::utf16be:
      return StoredUnit::utf16be;
    case TextEncoding::ansi:
      return StoredUnit::code_page_byte;
    case TextEncoding::utf8:
      break;
  }
  return StoredUnit::byte;
}

constexpr std::size_t width_of(StoredUnit unit) {
  return unit == StoredUnit::utf16le || unit == StoredUnit::utf16be ? 2 : 1;
}

// The bytes of the whole units at the start of `size` bytes.
constexpr std::size_t whole_units(std::size_t size, StoredUnit unit) {
  return width_of(unit) == 1 ? size : size & ~std::size_t{1};
}

// Does the unit at offset `at` hold c?
bool unit_is(std::string_view bytes, std::size_t at, char c, StoredUnit unit);

// Offset of the first unit c at or after offset `from` (a unit's start);
// npos when none. For code_page_byte, c is below 0x40.
std::size_t find_unit(std::string_view bytes, char c, StoredUnit unit, std::size_t from = 0);

// Offset of the last unit c; npos when none. For code_page_byte, c is
// below 0x40.
std::size_t find_last_unit(std::string_view bytes, char c, StoredUnit unit);

// Is the last of the whole lines `lines` (each ended by a line feed)
// blank, every unit of it one of the six blanks?
bool last_line_is_blank(std::string_view lines, StoredUnit unit);

// Length of the whole lines at the start of `lines` (each ended by a line
// feed) in front of the first that begins with c: one search of the block,
// not a call per line.
std::size_t lines_before(std::string_view lines, char c, StoredUnit unit);

}  // namespace quillbox
