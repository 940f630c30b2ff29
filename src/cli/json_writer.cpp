#include "cli/json_writer.h"

#include "cli/utf8_scan.h"

namespace quillbox::cli {
namespace {

void append_unicode_escape(std::string& out, char32_t code) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(code >> shift) & 0xF];
}

bool needs_escape(char32_t code) {
  return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) || code == 0x2028 ||
         code == 0x2029;
}

bool is_surrogate(char32_t code) {
  return code >= 0xD800 && code <= 0xDFFF;
}

// The short escapes JSON has; 0 for a character without one.
char short_escape(char32_t code) {
  switch (code) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view bytes) {
  out += '"';
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character character = utf8_character_at(bytes, at);
    // A surrogate's three-byte form is no UTF-8 either: written byte by
    // byte, it can neither pair with the escape after it nor stand for a
    // byte when read back.
    if (character.size == 0 || is_surrogate(character.code)) {
      append_unicode_escape(out, 0xDC00 + static_cast<unsigned char>(bytes[at]));
      ++at;
      continue;
    }
    if (const char escape = short_escape(character.code); escape != 0) {
      out += '\\';
      out += escape;
    } else if (needs_escape(character.code)) {
      append_unicode_escape(out, character.code);
    } else {
      out.append(bytes.substr(at, character.size));
    }
    at += character.size;
  }
  out += '"';
}

std::string json_string(std::string_view bytes) {
  std::string out;
  append_json_string(out, bytes);
  return out;
}

std::string_view json_bool(bool value) {
  return value ? "true" : "false";
}

}  // namespace quillbox::cli
