// The index of a profile read in the modern syntax: each section name once,
// in the order of its first appearance, with each of its keys once over
// all its occurrences and every value of each key in file order. Names and
// values are views into the profile's text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "profile/core/name_index.h"

namespace quillbox {

class ModernIndex {
 public:
  struct Key {
    std::string_view name;
    std::vector<std::string_view> values;  // "" for a key line without "="
  };
  struct Section {
    std::string_view name;
    std::vector<Key> keys;
    FoldedTable<std::size_t> by_name;
  };

  // Indexes the lines of text, each ended by one line feed.
  explicit ModernIndex(std::string_view text);

  const std::vector<Section>& sections() const { return sections_; }
  // nullptr when there is none of that name.
  const Section* find(std::string_view name) const;
  static const Key* find_key(const Section& section, std::string_view name);

 private:
  void add_line(std::string_view line);
  Section& section_named(std::string_view name);

  std::vector<Section> sections_;
  FoldedTable<std::size_t> by_name_;
  Section* current_ = nullptr;  // the section of the lines now read
};

}  // namespace quillbox
