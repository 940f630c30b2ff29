// Where the UTF-8 characters of a text begin and end, for writers that must
// tell a character from a byte that belongs to none.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillbox::cli {

struct Utf8Character {
  char32_t code = 0;
  std::size_t size = 0;  // 0: the byte at `at` begins no character
};

// The character that begins at text[at]: a well-formed sequence of one to
// four bytes, or the three-byte form of a surrogate (U+D800 to U+DFFF), in
// which the engine hands out a UTF-16 unit that has no pair.
Utf8Character utf8_character_at(std::string_view text, std::size_t at);

}  // namespace quillbox::cli
