// The tables that find sections and keys by name, fed names built to
// collide: under a hash of fixed constants they all share one value, so a
// table hashed so would keep them in one chain and every look-up would
// walk it (a merge or a load of 30,000 of them took seconds). Keyed, the
// chains stay as short as those of any names.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "profile/core/name_index.h"
#include "profile/merge/offset_table.h"

namespace quillbox {
namespace {

constexpr std::size_t kNames = 30000;
// At the load of the tables here (under 1/2), a chain this long among
// 30,000 names comes about far less than once in 10^15 runs, whatever the
// key (the longest in 300 runs was 36); hashed without a key, the names
// below make one chain of 30,000.
constexpr std::size_t kLongestProbe = 400;

// One word of a multiply-xorshift hash of eight-byte words without a key.
std::uint64_t unkeyed_step(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

std::uint64_t word_of(std::string_view bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return word;
}

// A byte that a section name may hold and that folding leaves as it is.
bool usable(unsigned char byte) {
  return (byte < 'A' || byte > 'Z') &&
         std::string_view("\0\n\r\x1A;=[]", 9).find(byte) == std::string_view::npos;
}

// Names of two words: the first of random letters and digits, the second
// chosen so that the unkeyed hash of every name is the same.
std::vector<std::string> colliding_names(std::size_t count) {
  const std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937_64 chooser(24);
  std::vector<std::string> names;
  while (names.size() < count) {
    std::string name(16, '\0');
    for (std::size_t i = 0; i < 8; ++i) name[i] = alphabet[chooser() % alphabet.size()];
    std::uint64_t second = unkeyed_step(16, word_of(name)) ^ 0x6161616161616161ull;
    bool fits = true;
    for (std::size_t i = 0; i < 8; ++i) {
      const auto byte = static_cast<unsigned char>(second >> (8 * i));
      fits = fits && usable(byte);
      name[8 + i] = static_cast<char>(byte);
    }
    if (fits) names.push_back(std::move(name));
  }
  return names;
}

std::uint64_t unkeyed_hash(std::string_view name) {
  return unkeyed_step(unkeyed_step(name.size(), word_of(name)), word_of(name.substr(8)));
}

// Names equal but for A-Z folding hash alike; each byte otherwise counts,
// wherever it stands in the name and whatever the name's length.
TEST(NameTables, HashFoldsLettersAndNothingElse) {
  for (std::size_t size = 1; size <= 17; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string name(size, 'x');
        name[at] = static_cast<char>(byte);
        std::string other = name;
        other[at] = static_cast<char>(byte ^ 0x20);
        const bool letters = fold_letter(name[at]) == fold_letter(other[at]);
        ASSERT_EQ(folded_hash(name) == folded_hash(other), letters)
            << size << " " << at << " " << byte;
      }
    }
  }
  EXPECT_NE(folded_hash(""), folded_hash(std::string(1, '\0')));
  EXPECT_NE(folded_hash("a"), folded_hash(std::string("a\0", 2)));
}

TEST(NameTables, NamesBuiltToCollideMakeNoLongChain) {
  const std::vector<std::string> names = colliding_names(kNames);
  for (const std::string& name : names) ASSERT_EQ(unkeyed_hash(name), unkeyed_hash(names[0]));

  FoldedTable<std::size_t> folded;
  for (std::size_t i = 0; i < names.size(); ++i) folded.try_emplace(names[i], i);
  EXPECT_LE(folded.longest_probe(), kLongestProbe);

  // The merge's table reads a name only where one byte of its hash matches:
  // adding and finding every name reads few more names than there are.
  OffsetTable offsets;
  offsets.reset(names.size(), names.size(), std::size_t{1} << 30, 0);
  std::size_t reads = 0;
  auto name_at = [&](std::uint64_t i) {
    ++reads;
    return std::string_view(names[static_cast<std::size_t>(i)]);
  };
  for (std::size_t i = 0; i < names.size(); ++i) offsets.insert(names[i], i, name_at);
  for (const std::string& name : names) ASSERT_NE(offsets.find(name, name_at), OffsetTable::kNone);
  EXPECT_LE(reads, 2 * names.size());
  EXPECT_LE(offsets.longest_probe(name_at), kLongestProbe);
  std::printf("longest probe: %zu and %zu slots; %zu names read\n", folded.longest_probe(),
              offsets.longest_probe(name_at), reads);
}

}  // namespace
}  // namespace quillbox
