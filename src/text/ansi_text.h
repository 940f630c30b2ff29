// Text in an ANSI code page to and from the engine's UTF-8, through the
// platform's conversions, without loss: a byte that makes no character of
// the code page (or one that does not convert back to the same bytes)
// stands for itself as the unpaired surrogate U+DC00 + byte, which goes
// back to that byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/utf16_text.h"

namespace quillbox {

class AnsiDecoder {
 public:
  explicit AnsiDecoder(unsigned code_page);

  // Decodes the characters of raw to out, which has room for 3 bytes per
  // byte of raw. A lead byte that ends raw is held back (not taken) unless
  // `end_of_text`.
  Converted decode(std::string_view raw, bool end_of_text, char* out);

 private:
  std::size_t put_single(unsigned char byte, char* out);
  std::size_t put_converted(std::string_view character, char* out);

  unsigned code_page_;
  // For each byte from 0x80: 1 when it leads a two-byte character.
  std::array<std::uint8_t, 128> lead_{};
  // The UTF-8 of each byte from 0x80 alone, found when first met.
  struct Single {
    char bytes[4];
    std::uint8_t length;  // 0 until found
  };
  std::array<Single, 128> singles_{};
};

// Stores the code point a byte that converts to nothing stands for.
constexpr char32_t kRawByteBase = 0xDC00;
constexpr bool stands_for_raw_byte(char32_t code_point) {
  return code_point >= kRawByteBase + 0x80 && code_point <= kRawByteBase + 0xFF;
}

// Appends UTF-8 text in code_page to out; false when some character has no
// bytes there.
bool encode_ansi(unsigned code_page, std::string_view text, std::string& out);

}  // namespace quillbox
