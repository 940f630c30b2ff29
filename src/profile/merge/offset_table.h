// A hash table of places in a text, each found by the name that stands
// there (A-Z folded), with a few flag bits kept beside each place. Nothing
// is allocated per name: a slot holds (offset + 1) << flag bits | flags, or
// 0 when free, in four bytes while the offsets allow it, else in eight, and
// one byte of the name's hash, so that a look-up reads the name only in the
// slots whose byte matches.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/core/name_index.h"

namespace quillbox {

class OffsetTable {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Empties the table for offsets below `end` and `flag_bits` flags, with
  // room for `expected` names, but slots of no more than about `limit`
  // bytes until more names come.
  void reset(std::uint64_t end, std::size_t expected, std::size_t limit, unsigned flag_bits);

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return mask_ + 1; }

  bool used(std::size_t slot) const { return get(slot) != 0; }
  std::uint64_t offset(std::size_t slot) const { return (get(slot) >> flag_bits_) - 1; }
  unsigned flags(std::size_t slot) const {
    return static_cast<unsigned>(get(slot) & ((std::uint64_t{1} << flag_bits_) - 1));
  }
  void add_flags(std::size_t slot, unsigned flags) { put(slot, get(slot) | flags); }
  void clear_flags(std::size_t slot, unsigned flags) {
    put(slot, get(slot) & ~std::uint64_t{flags});
  }

  // The slot of the name; kNone when the table lacks it. name_at(offset)
  // gives the name that stands at an offset.
  template <typename NameAt>
  std::size_t find(std::string_view name, NameAt name_at) const {
    const std::size_t hash = folded_hash(name);
    const std::uint8_t tag = tag_of(hash);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      std::uint64_t held = get(at);
      if (held == 0) return kNone;
      if (tags_[at] == tag && folded_equal(name_at((held >> flag_bits_) - 1), name)) return at;
    }
  }

  // The slot of the name, which is added at `offset` when the table lacks
  // it; second tells whether it was added. Adding may move every slot.
  template <typename NameAt>
  std::pair<std::size_t, bool> insert(std::string_view name, std::uint64_t offset, NameAt name_at) {
    if (10 * (size_ + 1) > 7 * capacity()) grow(name_at);
    const std::size_t hash = folded_hash(name);
    const std::uint8_t tag = tag_of(hash);
    std::size_t at = hash & mask_;
    for (;; at = (at + 1) & mask_) {
      std::uint64_t held = get(at);
      if (held == 0) break;
      if (tags_[at] == tag && folded_equal(name_at((held >> flag_bits_) - 1), name)) {
        return {at, false};
      }
    }
    put(at, (offset + 1) << flag_bits_);
    tags_[at] = tag;
    ++size_;
    return {at, true};
  }

  // The most slots that a look-up of a name in the table visits.
  template <typename NameAt>
  std::size_t longest_probe(NameAt name_at) const {
    std::size_t longest = 0;
    for (std::size_t at = 0; at < capacity(); ++at) {
      std::uint64_t held = get(at);
      if (held == 0) continue;
      const std::size_t home = folded_hash(name_at((held >> flag_bits_) - 1));
      longest = std::max(longest, ((at - home) & mask_) + 1);
    }
    return longest;
  }

 private:
  // The hash's top byte: the slot comes from its low bits.
  static std::uint8_t tag_of(std::size_t hash) {
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(hash) >> 56);
  }
  std::uint64_t get(std::size_t slot) const {
    return wide_ ? wide_slots_[slot] : narrow_slots_[slot];
  }
  void put(std::size_t slot, std::uint64_t value) {
    if (wide_) {
      wide_slots_[slot] = value;
    } else {
      narrow_slots_[slot] = static_cast<std::uint32_t>(value);
    }
  }
  void allocate(std::size_t capacity);

  // Twice the room; every place goes to its new slot.
  template <typename NameAt>
  void grow(NameAt name_at) {
    std::vector<std::uint32_t> narrow;
    std::vector<std::uint64_t> wide;
    std::vector<std::uint8_t> tags;
    narrow.swap(narrow_slots_);
    wide.swap(wide_slots_);
    tags.swap(tags_);
    std::size_t old = capacity();
    allocate(2 * old);
    for (std::size_t slot = 0; slot < old; ++slot) {
      std::uint64_t held = wide_ ? wide[slot] : narrow[slot];
      if (held == 0) continue;
      std::size_t at = folded_hash(name_at((held >> flag_bits_) - 1)) & mask_;
      while (get(at) != 0) at = (at + 1) & mask_;
      put(at, held);
      tags_[at] = tags[slot];
    }
  }

  std::vector<std::uint32_t> narrow_slots_;
  std::vector<std::uint64_t> wide_slots_;
  std::vector<std::uint8_t> tags_;  // by slot, the hash byte of its name
  bool wide_ = false;
  unsigned flag_bits_ = 0;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace quillbox
