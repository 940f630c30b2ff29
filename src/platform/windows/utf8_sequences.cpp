#include "platform/windows/utf8_sequences.h"

namespace quillbox::platform {
namespace {

// A first byte: how long its character is and the range of its second
// byte, which rules out overlong forms, surrogates and values past U+10FFFF.
struct Lead {
  std::size_t length;  // 0: the byte begins no character
  unsigned char low;
  unsigned char high;
};

constexpr Lead lead_of(unsigned char byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte < 0xC2) return {0, 0, 0};
  if (byte < 0xE0) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte < 0xF0) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte < 0xF4) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool continues(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

}  // namespace

Sequence first_sequence(std::string_view text) {
  const Lead lead = lead_of(static_cast<unsigned char>(text[0]));
  if (lead.length == 0) return {SequenceKind::invalid, 1};
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (i == text.size()) return {SequenceKind::cut, i};
    const unsigned char low = i == 1 ? lead.low : 0x80;
    const unsigned char high = i == 1 ? lead.high : 0xBF;
    if (!continues(static_cast<unsigned char>(text[i]), low, high)) {
      return {SequenceKind::invalid, 1};
    }
  }
  return {SequenceKind::whole, lead.length};
}

std::size_t cut_tail(std::string_view text) {
  // A cut character starts at most 3 bytes before the end, at a first byte.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const std::string_view tail = text.substr(text.size() - back);
    const auto first = static_cast<unsigned char>(tail[0]);
    if (first < 0x80) return 0;
    if (first < 0xC0) continue;  // a continuation byte: look further back
    return first_sequence(tail).kind == SequenceKind::cut ? back : 0;
  }
  return 0;
}

}  // namespace quillbox::platform
