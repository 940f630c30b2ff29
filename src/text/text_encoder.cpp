#include "text/text_encoder.h"

#include "text/ansi_text.h"
#include "text/utf16_text.h"
#include "text/utf8_text.h"

namespace quillbox {
namespace {

// The length of the whole characters of text: it stops in front of a
// character that the end of text cuts.
std::size_t whole_characters(std::string_view text) {
  std::size_t last = text.size() < 3 ? 0 : text.size() - 3;
  for (std::size_t at = text.size(); at > last;) {
    --at;
    auto byte = static_cast<unsigned char>(text[at]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    Utf8Character c = first_character(text.substr(at));
    return c.length == 0 && c.cut ? at : text.size();
  }
  return text.size();
}

}  // namespace

// Completes a character held back from the last call with the first bytes
// of text, and encodes it.
bool TextEncoder::take_held(std::string_view& text, std::string& out) {
  while (held_size_ > 0 && !text.empty()) {
    held_[held_size_++] = text.front();
    text.remove_prefix(1);
    std::string_view held(held_, held_size_);
    Utf8Character c = first_character(held);
    if (c.length == 0 && c.cut && held_size_ < 4) continue;
    held_size_ = 0;
    if (c.length == 0) return false;
    return encoding_ == TextEncoding::ansi ? encode_ansi(code_page_, held, out, kept_)
                                           : encode_utf16(held, out);
  }
  return true;
}

bool TextEncoder::encode_utf16(std::string_view text, std::string& out) {
  ByteOrder order =
      encoding_ == TextEncoding::utf16le ? ByteOrder::little_endian : ByteOrder::big_endian;
  while (!text.empty()) {
    Utf8Character c = first_character(text);
    if (c.length == 0) return false;
    // A pair would decode as the one character it encodes, not as these two.
    if (after_high_surrogate_ && is_low_surrogate(c.code_point)) return false;
    after_high_surrogate_ = is_high_surrogate(c.code_point);
    append_utf16(c.code_point, order, out);
    text.remove_prefix(c.length);
  }
  return true;
}

void TextEncoder::passed_by(std::string_view text) {
  if (text.empty()) return;
  std::size_t last = text.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80) --last;
  after_high_surrogate_ = is_high_surrogate(first_character(text.substr(last)).code_point);
}

bool TextEncoder::encode(std::string_view text, std::string& out) {
  if (failed_) return false;
  if (!take_held(text, out)) {
    failed_ = true;
    return false;
  }
  std::size_t whole = whole_characters(text);
  std::string_view rest = text.substr(whole);
  text = text.substr(0, whole);
  bool encoded = encoding_ == TextEncoding::ansi ? encode_ansi(code_page_, text, out, kept_)
                                                 : encode_utf16(text, out);
  if (!encoded) {
    failed_ = true;
    return false;
  }
  rest.copy(held_, rest.size());
  held_size_ = rest.size();
  return true;
}

bool TextEncoder::holds(std::string_view text) const {
  TextEncoder fresh(encoding_, code_page_);
  std::string out;
  return fresh.encode(text, out) && fresh.whole();
}

}  // namespace quillbox
