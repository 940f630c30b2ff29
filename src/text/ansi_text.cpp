#include "text/ansi_text.h"

#include <cstring>

#include "platform/ansi_code_page.h"
#include "text/utf8_text.h"

namespace quillbox {
namespace {

// The UTF-8 of one or two UTF-16 units at out.
std::size_t put_units(const char16_t* units, std::size_t count, char* out) {
  char32_t first = units[0];
  char32_t second = count == 2 ? units[1] : 0;
  if (count == 2 && is_high_surrogate(first) && is_low_surrogate(second)) {
    return put_utf8(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), out);
  }
  std::size_t given = 0;
  for (std::size_t i = 0; i < count; ++i) given += put_utf8(units[i], out + given);
  return given;
}

}  // namespace

AnsiDecoder::AnsiDecoder(unsigned code_page) : code_page_(code_page) {
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    lead_[byte - 0x80] = platform::is_lead_byte(code_page, static_cast<unsigned char>(byte));
  }
}

std::size_t AnsiDecoder::put_converted(std::string_view character, char* out) {
  char16_t units[2];
  std::size_t count = platform::ansi_character_to_utf16(code_page_, character, units);
  if (count == 0) return 0;
  return put_units(units, count, out);
}

std::size_t AnsiDecoder::put_single(unsigned char byte, char* out) {
  Single& single = singles_[byte - 0x80];
  if (single.length == 0) {
    char character = static_cast<char>(byte);
    std::size_t length = put_converted(std::string_view(&character, 1), single.bytes);
    if (length == 0) length = put_utf8(kRawByteBase + byte, single.bytes);
    single.length = static_cast<std::uint8_t>(length);
  }
  std::memcpy(out, single.bytes, single.length);
  return single.length;
}

Converted AnsiDecoder::decode(std::string_view raw, bool end_of_text, char* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  Converted done;
  while (done.taken < raw.size()) {
    unsigned char byte = bytes[done.taken];
    if (byte < 0x80) {
      out[done.given++] = static_cast<char>(byte);
      ++done.taken;
      continue;
    }
    if (lead_[byte - 0x80] != 0) {
      if (done.taken + 1 == raw.size() && !end_of_text) break;
      if (done.taken + 1 < raw.size()) {
        std::size_t given = put_converted(raw.substr(done.taken, 2), out + done.given);
        if (given > 0) {
          done.given += given;
          done.taken += 2;
          continue;
        }
      }
      // A lead byte without its second byte stands for itself.
      done.given += put_utf8(kRawByteBase + byte, out + done.given);
      ++done.taken;
      continue;
    }
    done.given += put_single(byte, out + done.given);
    ++done.taken;
  }
  return done;
}

bool encode_ansi(unsigned code_page, std::string_view text, std::string& out) {
  std::u16string run;  // characters to convert in one call
  auto convert_run = [&] {
    bool converted = platform::utf16_to_ansi(code_page, run, out);
    run.clear();
    return converted;
  };
  while (!text.empty()) {
    auto byte = static_cast<unsigned char>(text.front());
    if (byte < 0x80 && run.empty()) {
      out += text.front();
      text.remove_prefix(1);
      continue;
    }
    Utf8Character c = first_character(text);
    if (c.length == 0) return false;
    text.remove_prefix(c.length);
    if (stands_for_raw_byte(c.code_point)) {
      if (!convert_run()) return false;
      out += static_cast<char>(c.code_point - kRawByteBase);
    } else if (is_surrogate(c.code_point)) {
      return false;
    } else if (c.code_point < 0x10000) {
      run += static_cast<char16_t>(c.code_point);
    } else {
      run += static_cast<char16_t>(0xD800 + ((c.code_point - 0x10000) >> 10));
      run += static_cast<char16_t>(0xDC00 + ((c.code_point - 0x10000) & 0x3FF));
    }
  }
  return convert_run();
}

}  // namespace quillbox
