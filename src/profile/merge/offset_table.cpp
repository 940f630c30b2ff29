#include "profile/merge/offset_table.h"

#include <algorithm>

namespace quillbox {
namespace {

constexpr std::size_t kSmallest = 16;

}  // namespace

void OffsetTable::reset(std::uint64_t end, std::size_t expected, std::size_t limit,
                        unsigned flag_bits) {
  flag_bits_ = flag_bits;
  wide_ = ((end + 1) >> (32 - flag_bits)) != 0;
  std::size_t slot_bytes = wide_ ? 9 : 5;
  std::size_t capacity = kSmallest;
  while (10 * expected > 7 * capacity && 2 * capacity * slot_bytes <= limit) capacity *= 2;
  size_ = 0;
  allocate(capacity);
}

void OffsetTable::allocate(std::size_t capacity) {
  mask_ = capacity - 1;
  // A free slot's tag is never read.
  tags_.resize(capacity);
  // The room of the last reset is used again when it is the same.
  if (wide_ && wide_slots_.size() == capacity) {
    std::fill(wide_slots_.begin(), wide_slots_.end(), 0);
  } else if (!wide_ && narrow_slots_.size() == capacity) {
    std::fill(narrow_slots_.begin(), narrow_slots_.end(), 0);
  } else if (wide_) {
    std::vector<std::uint64_t>(capacity, 0).swap(wide_slots_);
    std::vector<std::uint32_t>().swap(narrow_slots_);
  } else {
    std::vector<std::uint32_t>(capacity, 0).swap(narrow_slots_);
    std::vector<std::uint64_t>().swap(wide_slots_);
  }
}

}  // namespace quillbox
