#include <quillbox/result.hpp>

#include "text/utf8_text.h"

namespace quillbox {
namespace {

// C0 (below U+0020), DEL and C1 (U+007F to U+009F).
bool is_control(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

// One character at the start of text, or one byte that begins none, and
// whether a terminal could act on it.
struct Piece {
  std::size_t length;
  bool control;
};

Piece first_piece(std::string_view text) {
  const Utf8Character c = first_character(text);
  if (c.length > 0) return {c.length, is_control(c.code_point)};
  // A byte of no character: a terminal of 8-bit characters acts on the
  // bytes of C1 as they stand.
  const auto byte = static_cast<unsigned char>(text.front());
  return {1, byte >= 0x80 && byte <= 0x9F};
}

void append_escaped(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\t':
      out.append("\\t");
      return;
    case '\n':
      out.append("\\n");
      return;
    case '\r':
      out.append("\\r");
      return;
    default:
      break;
  }
  constexpr char kDigits[] = "0123456789abcdef";
  const char escaped[] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
  out.append(escaped, sizeof escaped);
}

}  // namespace

std::string escape_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Piece piece = first_piece(text);
    if (!piece.control) {
      out.append(text.substr(0, piece.length));
    } else {
      for (char byte : text.substr(0, piece.length)) {
        append_escaped(out, static_cast<unsigned char>(byte));
      }
    }
    text.remove_prefix(piece.length);
  }
  return out;
}

}  // namespace quillbox
