// Text in an ANSI code page to and from the engine's UTF-8, through the
// platform's conversions. Every character of the code page reads as
// itself, also one that the code page holds in two forms, of which it
// writes only one (code page 932 has 87 90 beside 81 E0 for U+2252): a
// writer that must keep such a second form is told where a text holds one.
// A byte that makes no character stands for itself as the unpaired
// surrogate U+DC00 + byte, which goes back to that byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf16_text.h"

namespace quillbox {

// A character that a text holds in a form that its code page does not
// write, with those bytes; `conflicting` when the text holds it in more
// forms than one.
struct SecondForm {
  char32_t code_point = 0;
  char bytes[2] = {};
  std::uint8_t size = 0;
  bool conflicting = false;
};
using SecondForms = std::vector<SecondForm>;

class AnsiDecoder {
 public:
  explicit AnsiDecoder(unsigned code_page);

  // Decodes the characters of raw to out, which has room for 3 bytes per
  // byte of raw. A lead byte that ends raw is held back (not taken) unless
  // `end_of_text`.
  Converted decode(std::string_view raw, bool end_of_text, char* out);

  // The characters that the whole characters of `stored` hold in a second
  // form.
  SecondForms second_forms(std::string_view stored);

  // Some character that decode() took since the last call was in a second
  // form.
  bool take_second_form_met() {
    bool met = second_form_met_;
    second_form_met_ = false;
    return met;
  }

 private:
  // What the decoder knows of a byte or a pair of bytes: 0 until it is
  // first met; then kKnown, with kCharacter and the code point when the
  // bytes are a character, and kSecond when that is a second form.
  static constexpr std::uint32_t kKnown = 1u << 31;
  static constexpr std::uint32_t kCharacter = 1u << 30;
  static constexpr std::uint32_t kSecond = 1u << 29;
  static constexpr std::uint32_t kCodePoint = (1u << 21) - 1;

  // One character at `at` (not ASCII), of `left` bytes at most: its entry
  // and length; length 0 for a lead byte whose second byte is still to come.
  struct Step {
    std::uint32_t entry;
    std::size_t length;
  };
  Step step(const unsigned char* at, std::size_t left, bool end_of_text);
  std::uint32_t single(unsigned char byte);
  std::uint32_t pair(unsigned char lead, unsigned char trail);
  std::uint32_t entry_of(std::string_view bytes) const;

  unsigned code_page_;
  // For each byte from 0x80: 1 when it leads a two-byte character.
  std::array<std::uint8_t, 128> lead_{};
  std::array<std::uint32_t, 128> singles_{};
  // 256 entries for each lead byte from 0x80, made when the first is met.
  std::unique_ptr<std::uint32_t[]> pairs_;
  bool second_form_met_ = false;
};

// Stores the code point a byte that converts to nothing stands for.
constexpr char32_t kRawByteBase = 0xDC00;
constexpr bool stands_for_raw_byte(char32_t code_point) {
  return code_point >= kRawByteBase + 0x80 && code_point <= kRawByteBase + 0xFF;
}

// Appends UTF-8 text in code_page to out; a character of `kept` takes the
// bytes given there. False when some character has no bytes there, or is
// one that `kept` holds in conflicting forms.
bool encode_ansi(unsigned code_page, std::string_view text, std::string& out,
                 const SecondForms& kept = {});

}  // namespace quillbox
