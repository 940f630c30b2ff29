#include "text/utf16_text.h"

#include "text/utf8_text.h"

namespace quillbox {
namespace {

char32_t unit_at(const unsigned char* bytes, ByteOrder order) {
  return order == ByteOrder::little_endian ? static_cast<char32_t>(bytes[0] | bytes[1] << 8)
                                           : static_cast<char32_t>(bytes[0] << 8 | bytes[1]);
}

void append_unit(char32_t unit, ByteOrder order, std::string& out) {
  char low = static_cast<char>(unit & 0xFF);
  char high = static_cast<char>(unit >> 8);
  if (order == ByteOrder::little_endian) {
    out += low;
    out += high;
  } else {
    out += high;
    out += low;
  }
}

}  // namespace

Converted decode_utf16(std::string_view raw, ByteOrder order, bool end_of_text, char* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  std::size_t whole = raw.size() & ~std::size_t{1};
  Converted done;
  while (done.taken < whole) {
    char32_t unit = unit_at(bytes + done.taken, order);
    if (unit < 0x80) {
      out[done.given++] = static_cast<char>(unit);
      done.taken += 2;
      continue;
    }
    if (is_high_surrogate(unit)) {
      if (done.taken + 4 <= whole) {
        char32_t next = unit_at(bytes + done.taken + 2, order);
        if (is_low_surrogate(next)) {
          char32_t code_point = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
          done.given += put_utf8(code_point, out + done.given);
          done.taken += 4;
          continue;
        }
      } else if (!end_of_text) {
        break;  // its low surrogate may come with the next bytes
      }
    }
    done.given += put_utf8(unit, out + done.given);
    done.taken += 2;
  }
  return done;
}

void append_utf16(char32_t code_point, ByteOrder order, std::string& out) {
  if (code_point < 0x10000) {
    append_unit(code_point, order, out);
    return;
  }
  code_point -= 0x10000;
  append_unit(0xD800 + (code_point >> 10), order, out);
  append_unit(0xDC00 + (code_point & 0x3FF), order, out);
}

}  // namespace quillbox
