#include "text/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace quillbox {
namespace {

constexpr bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the character that byte begins, and the range its second
// byte must fall in (which rules out overlong forms and code points beyond
// U+10FFFF); 0 when byte begins none.
struct Lead {
  std::size_t length;
  unsigned char low;
  unsigned char high;
};

constexpr Lead lead_of(unsigned char byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte < 0xC2) return {0, 0, 0};
  if (byte < 0xE0) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte < 0xF0) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte < 0xF4) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// lead_of for strict UTF-8, in which ED begins no surrogate.
constexpr Lead strict_lead_of(unsigned char byte) {
  return byte == 0xED ? Lead{3, 0x80, 0x9F} : lead_of(byte);
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

std::uint64_t word_at(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Do the `size` bytes at `bytes` (fewer than a whole character) begin a
// character of strict UTF-8?
bool begins_character(const unsigned char* bytes, std::size_t size, Lead lead) {
  if (size > 1 && (bytes[1] < lead.low || bytes[1] > lead.high)) return false;
  return size < 3 || is_continuation(bytes[2]);
}

// How many bytes at the start of text are whole characters of strict UTF-8,
// in one tight loop; `bad` when what follows them begins no character (and
// not when it is a character that the end of text cuts).
std::size_t strict_prefix(std::string_view text, bool& bad) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t at = 0;
  for (;;) {
    // A long run of ASCII goes at ascii_prefix's pace, a short one byte by byte.
    if (size - at >= 8 && (word_at(text.data() + at) & kHighBits) == 0) {
      at += ascii_prefix(text.substr(at));
    }
    while (at < size && bytes[at] < 0x80) ++at;
    if (at == size) return at;
    // The two- and three-byte characters whose second byte may be any
    // continuation byte, the most common, checked first.
    const unsigned char first = bytes[at];
    if (first >= 0xC2 && first < 0xE0 && size - at >= 2 && is_continuation(bytes[at + 1])) {
      at += 2;
      continue;
    }
    if (first > 0xE0 && first < 0xF0 && first != 0xED && size - at >= 3 &&
        is_continuation(bytes[at + 1]) && is_continuation(bytes[at + 2])) {
      at += 3;
      continue;
    }
    const Lead lead = strict_lead_of(first);
    if (lead.length == 0) break;
    if (size - at < lead.length) {
      bad = !begins_character(bytes + at, size - at, lead);
      return at;
    }
    const unsigned char second = bytes[at + 1];
    if (second < lead.low || second > lead.high) break;
    if (lead.length > 2 && !is_continuation(bytes[at + 2])) break;
    if (lead.length > 3 && !is_continuation(bytes[at + 3])) break;
    at += lead.length;
  }
  bad = true;
  return at;
}

}  // namespace

// 32 bytes at a step, then eight, then one.
std::size_t ascii_prefix(std::string_view block) {
  const char* const text = block.data();
  std::size_t at = 0;
  for (; at + 32 <= block.size(); at += 32) {
    const std::uint64_t any = word_at(text + at) | word_at(text + at + 8) |
                              word_at(text + at + 16) | word_at(text + at + 24);
    if ((any & kHighBits) != 0) break;
  }
  for (; at + 8 <= block.size(); at += 8) {
    if ((word_at(text + at) & kHighBits) != 0) break;
  }
  while (at < block.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

Utf8Character first_character(std::string_view text) {
  if (text.empty()) return {0, 0, true};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  Lead lead = lead_of(bytes[0]);
  if (lead.length == 0) return {};
  if (lead.length == 1) return {bytes[0], 1, false};
  char32_t code_point = bytes[0] & (0x7F >> lead.length);
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (i == text.size()) return {0, 0, true};
    unsigned char byte = bytes[i];
    bool fits = i == 1 ? byte >= lead.low && byte <= lead.high : is_continuation(byte);
    if (!fits) return {};
    code_point = code_point << 6 | (byte & 0x3F);
  }
  return {code_point, lead.length, false};
}

std::size_t put_utf8(char32_t code_point, char* out) {
  if (code_point < 0x80) {
    out[0] = static_cast<char>(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = static_cast<char>(0xC0 | code_point >> 6);
    out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    out[0] = static_cast<char>(0xE0 | code_point >> 12);
    out[1] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | code_point >> 18);
  out[1] = static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
  out[2] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
  out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
  return 4;
}

// Completes a character cut at the end of the last block with the first
// bytes of this one.
bool Utf8Check::feed_held(std::string_view& block) {
  while (held_size_ > 0 && !block.empty()) {
    held_[held_size_++] = block.front();
    block.remove_prefix(1);
    Utf8Character c = first_character(std::string_view(held_, held_size_));
    if (c.length > 0 && !is_surrogate(c.code_point)) held_size_ = 0;
    if (c.length > 0 && is_surrogate(c.code_point)) return false;
    if (c.length == 0 && !c.cut) return false;
  }
  return true;
}

bool Utf8Check::feed(std::string_view block) {
  if (!valid_) return false;
  valid_ = feed_held(block);
  if (!valid_ || block.empty()) return valid_;
  bool bad = false;
  std::size_t whole = strict_prefix(block, bad);
  if (bad) return valid_ = false;
  // A character that the block cuts waits for the next one.
  held_size_ = block.copy(held_, sizeof held_, whole);
  return true;
}

}  // namespace quillbox
