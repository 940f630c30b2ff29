// Texts of the tests, written in generalised UTF-8 (an unpaired surrogate
// as its 3-byte form), stored as UTF-16 files store them. The tests' own
// conversion, so that what they expect does not come from the engine.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::test {

enum class Utf16Order { little_endian, big_endian };

inline void append_utf16_unit(unsigned unit, Utf16Order order, std::string& out) {
  const char low = static_cast<char>(unit & 0xFF);
  const char high = static_cast<char>(unit >> 8);
  out += order == Utf16Order::little_endian ? std::string{low, high} : std::string{high, low};
}

// The UTF-16 of the text, after the byte-order mark unless `mark` is false.
inline std::string utf16_stored(std::string_view text, Utf16Order order, bool mark = true) {
  std::string out;
  if (mark) append_utf16_unit(0xFEFF, order, out);
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      code_point = code_point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    at += length;
    if (code_point < 0x10000) {
      append_utf16_unit(code_point, order, out);
    } else {
      append_utf16_unit(0xD800 + ((code_point - 0x10000) >> 10), order, out);
      append_utf16_unit(0xDC00 + ((code_point - 0x10000) & 0x3FF), order, out);
    }
  }
  return out;
}

// Each LF of the text as CR LF.
inline std::string with_crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace quillbox::test
