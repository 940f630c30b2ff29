// Hash tables keyed by section or key names, compared with A-Z folded.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/core/name_hash.h"
#include "profile/line_syntax.h"

namespace quillbox {

// names_equal, where the caller keeps it inline.
inline bool folded_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && fold_letter(a[i]) != fold_letter(b[i])) return false;
  }
  return true;
}

// Names and their values, kept one after another in one array and found
// through a table of their numbers (open addressing): nothing is allocated
// per name. The table keeps views of the names, so their texts must outlive
// it (or its next reset). Adding a name may move the values.
template <typename Value>
class FoldedTable {
 public:
  // Empties the table, with room for `expected` names: until more are
  // added, no value moves. The room already there is kept unless it is far
  // more than that.
  void reset(std::size_t expected = 0) {
    entries_.clear();
    entries_.reserve(expected);
    std::size_t wanted = room_for(expected);
    if (slots_.size() < wanted || slots_.size() > 8 * wanted) {
      std::vector<std::uint32_t>(wanted, kFree).swap(slots_);
    } else {
      std::fill(slots_.begin(), slots_.end(), kFree);
    }
  }

  std::size_t size() const { return entries_.size(); }

  Value* find(std::string_view name) {
    if (entries_.empty()) return nullptr;
    std::uint32_t entry = slots_[slot_of(name, folded_hash(name))];
    return entry == kFree ? nullptr : &entries_[entry].value;
  }
  const Value* find(std::string_view name) const {
    return const_cast<FoldedTable*>(this)->find(name);
  }

  // The value of the name, first set to `value` when the table lacks the
  // name; second tells whether it was added.
  std::pair<Value*, bool> try_emplace(std::string_view name, Value value) {
    if (2 * (entries_.size() + 1) > slots_.size()) grow();
    std::size_t hash = folded_hash(name);
    std::uint32_t& slot = slots_[slot_of(name, hash)];
    if (slot != kFree) return {&entries_[slot].value, false};
    if (entries_.size() >= kFree) throw std::length_error("quillbox: too many names");
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({name, hash, std::move(value)});
    return {&entries_.back().value, true};
  }

  // The most slots that a look-up of a name in the table visits.
  std::size_t longest_probe() const {
    std::size_t longest = 0;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = 0; at < slots_.size(); ++at) {
      if (slots_[at] == kFree) continue;
      longest = std::max(longest, ((at - entries_[slots_[at]].hash) & mask) + 1);
    }
    return longest;
  }

  // Calls visit(name, value) for every name, in the order they were added.
  template <typename Visit>
  void for_each(Visit visit) {
    for (Entry& entry : entries_) visit(entry.name, entry.value);
  }

 private:
  struct Entry {
    std::string_view name;
    std::size_t hash;
    Value value;
  };

  static constexpr std::uint32_t kFree = static_cast<std::uint32_t>(-1);

  static std::size_t room_for(std::size_t names) {
    std::size_t room = 16;
    while (room < 2 * names) room *= 2;
    return room;
  }

  // The slot of the name, or the free one where it would go.
  std::size_t slot_of(std::string_view name, std::size_t hash) const {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      std::uint32_t entry = slots_[at];
      if (entry == kFree) return at;
      const Entry& held = entries_[entry];
      if (held.hash == hash && folded_equal(held.name, name)) return at;
    }
  }

  void grow() {
    std::vector<std::uint32_t>(room_for(entries_.size() + 1), kFree).swap(slots_);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
      std::size_t at = entries_[entry].hash & mask;
      while (slots_[at] != kFree) at = (at + 1) & mask;
      slots_[at] = static_cast<std::uint32_t>(entry);
    }
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // entry numbers
};

}  // namespace quillbox
