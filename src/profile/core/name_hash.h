// The hash of a section or key name, A-Z folded, keyed with a secret drawn
// once per process: names cannot be chosen to share one slot of a table,
// which would make every look-up among them walk all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quillbox {

struct NameHashKey {
  std::uint64_t k0;
  std::uint64_t k1;
};

// A key from the system's random source (from the clock and addresses when
// that fails).
NameHashKey draw_name_hash_key();

// The process's key, drawn on first use; the same for every thread.
inline const NameHashKey& name_hash_key() {
  static const NameHashKey key = draw_name_hash_key();
  return key;
}

namespace name_hash_detail {

// A-Z to a-z in each byte of the word; every other byte stays.
constexpr std::uint64_t fold_word(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t low7 = word & ~kHigh;
  const std::uint64_t from_a = low7 + (0x80 - 'A') * kOnes;      // high bit: byte >= 'A'
  const std::uint64_t past_z = low7 + (0x80 - 'Z' - 1) * kOnes;  // high bit: byte > 'Z'
  const std::uint64_t upper = from_a & ~past_z & ~word & kHigh;
  return word | (upper >> 2);
}

// The 128-bit product of a and b, its two halves folded into one: every
// bit of each factor reaches every bit of the result.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Product;
#endif
inline std::uint64_t folded_multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  const Product product = static_cast<Product>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#else
  const std::uint64_t a_low = a & 0xFFFFFFFF, a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFF, b_high = b >> 32;
  const std::uint64_t low = a_low * b_low, cross1 = a_high * b_low, cross2 = a_low * b_high;
  const std::uint64_t middle = (low >> 32) + (cross1 & 0xFFFFFFFF) + (cross2 & 0xFFFFFFFF);
  const std::uint64_t high = a_high * b_high + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32);
  return ((middle << 32) | (low & 0xFFFFFFFF)) ^ high;
#endif
}

}  // namespace name_hash_detail

// The keyed hash of the name's bytes, A-Z folded; never 0. Each word of
// eight bytes is multiplied with the hash so far, both masked by the key.
inline std::size_t folded_hash(std::string_view name) {
  using namespace name_hash_detail;
  const NameHashKey& key = name_hash_key();
  std::uint64_t hash = key.k0 ^ name.size();
  const char* bytes = name.data();
  std::size_t left = name.size();
  for (; left >= 8; left -= 8, bytes += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    hash = folded_multiply(fold_word(word) ^ key.k1, hash ^ 0x9E3779B97F4A7C15ull);
  }
  std::uint64_t last = 0;
  for (std::size_t i = 0; i < left; ++i) {
    last |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  hash = folded_multiply(fold_word(last) ^ key.k1, hash ^ 0x9E3779B97F4A7C15ull);
  return static_cast<std::size_t>(hash | 1);
}

}  // namespace quillbox
