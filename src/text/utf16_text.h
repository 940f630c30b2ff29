// UTF-16 text to and from the generalised UTF-8 of text/utf8_text.h: every
// sequence of units decodes, and encodes back to the same units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillbox {

enum class ByteOrder { little_endian, big_endian };

// How much a conversion took of its input and gave to its output.
struct Converted {
  std::size_t taken = 0;
  std::size_t given = 0;
};

// Decodes the whole units of raw to out, which has room for 3 bytes per 2
// bytes of raw. A high surrogate that ends raw is held back (not taken) for
// the next call unless `end_of_text` says that no unit follows; an odd last
// byte is never taken.
Converted decode_utf16(std::string_view raw, ByteOrder order, bool end_of_text, char* out);

// Appends the units of a character (a code point up to U+10FFFF; a
// surrogate stands for itself) to out in the byte order.
void append_utf16(char32_t code_point, ByteOrder order, std::string& out);

}  // namespace quillbox
