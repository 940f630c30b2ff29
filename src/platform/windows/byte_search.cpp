// 64 bytes at a step with SSE2, which every x86-64 processor has, in place
// of msvcrt.dll's memchr, which compares one byte at a time.
#include "platform/byte_search.h"

#include <emmintrin.h>

#include <cstdint>

namespace quillbox::platform {
namespace {

constexpr std::size_t kStep = 16;

// Bit i set: byte i of the 16 at `at` is the byte sought.
int matches(const char* at, __m128i wanted) {
  const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(at));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted));
}

const char* first_match(const char* at, int mask) {
  return at + __builtin_ctz(static_cast<unsigned>(mask));
}

}  // namespace

const char* find_byte(const char* text, std::size_t size, char byte) {
  const char* at = text;
  const char* const end = text + size;
  // One at a time up to the first 16-byte boundary, so that every load
  // below is aligned and none reaches past the end.
  while (at < end && reinterpret_cast<std::uintptr_t>(at) % kStep != 0) {
    if (*at == byte) return at;
    ++at;
  }
  const __m128i wanted = _mm_set1_epi8(byte);
  while (static_cast<std::size_t>(end - at) >= 4 * kStep) {
    const int any = matches(at, wanted) | matches(at + kStep, wanted) |
                    matches(at + 2 * kStep, wanted) | matches(at + 3 * kStep, wanted);
    if (any != 0) break;
    at += 4 * kStep;
  }
  while (static_cast<std::size_t>(end - at) >= kStep) {
    if (const int mask = matches(at, wanted); mask != 0) return first_match(at, mask);
    at += kStep;
  }
  while (at < end) {
    if (*at == byte) return at;
    ++at;
  }
  return nullptr;
}

}  // namespace quillbox::platform
