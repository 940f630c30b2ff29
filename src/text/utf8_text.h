// Characters of generalised UTF-8: UTF-8 that also holds the 3-byte forms of
// the surrogates U+D800 to U+DFFF, so that every sequence of UTF-16 units,
// unpaired surrogates included, has a form in it. The engine holds UTF-16
// text in it, and decodes and encodes such text without loss.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillbox {

// One character at the start of a text.
struct Utf8Character {
  char32_t code_point = 0;
  // Its bytes; 0 when the text does not begin with a character (a byte that
  // begins none, an overlong form, beyond U+10FFFF, or too few bytes).
  std::size_t length = 0;
  // With length 0: the text ends inside what may still become a character.
  bool cut = false;
};

Utf8Character first_character(std::string_view text);

// How many bytes at the start of text are ASCII (below 0x80).
std::size_t ascii_prefix(std::string_view text);

constexpr bool is_surrogate(char32_t code_point) {
  return code_point >= 0xD800 && code_point <= 0xDFFF;
}
constexpr bool is_high_surrogate(char32_t code_point) {
  return code_point >= 0xD800 && code_point <= 0xDBFF;
}
constexpr bool is_low_surrogate(char32_t code_point) {
  return code_point >= 0xDC00 && code_point <= 0xDFFF;
}

// Stores the form of code_point (at most U+10FFFF) at out, which has room
// for 4 bytes; returns its length.
std::size_t put_utf8(char32_t code_point, char* out);

// Checks text for strict UTF-8 (no surrogates) block by block: a character
// may be cut between two blocks.
class Utf8Check {
 public:
  // False once some block held bytes that are not UTF-8.
  bool feed(std::string_view block);
  // The text is UTF-8: no block failed, and the last did not end inside a
  // character.
  bool passed() const { return valid_ && held_size_ == 0; }

 private:
  bool feed_held(std::string_view& block);

  char held_[4] = {};
  std::size_t held_size_ = 0;
  bool valid_ = true;
};

}  // namespace quillbox
