#include "profile/api/modern_index.h"

#include <cstring>

#include "profile/core/modern_syntax.h"

namespace quillbox {

ModernIndex::ModernIndex(std::string_view text) {
  for (std::size_t start = 0; start < text.size();) {
    const char* begin = text.data() + start;
    const void* feed = std::memchr(begin, '\n', text.size() - start);
    const std::size_t size = static_cast<std::size_t>(static_cast<const char*>(feed) - begin);
    add_line({begin, size});
    start += size + 1;
  }
}

// Keys before the first header make the section "".
void ModernIndex::add_line(std::string_view line) {
  const ModernSyntax syntax;
  std::string_view key;
  const LineClass kind = syntax.classify(line, key);
  if (kind == LineClass::section_header) {
    // A section's occurrences are one. Adding a section may move the
    // others: the pointer is taken again each time.
    current_ = &section_named(syntax.section_of(line));
    return;
  }
  if (kind != LineClass::key) return;
  if (current_ == nullptr) current_ = &section_named({});
  Section& section = *current_;
  auto [found, added] = section.by_name.try_emplace(key, section.keys.size());
  if (added) section.keys.push_back({key, {}});
  section.keys[*found].values.push_back(syntax.value_of(line));
}

ModernIndex::Section& ModernIndex::section_named(std::string_view name) {
  auto [found, added] = by_name_.try_emplace(name, sections_.size());
  if (added) sections_.push_back({name, {}, {}});
  return sections_[*found];
}

const ModernIndex::Section* ModernIndex::find(std::string_view name) const {
  const std::size_t* found = by_name_.find(name);
  return found == nullptr ? nullptr : &sections_[*found];
}

const ModernIndex::Key* ModernIndex::find_key(const Section& section, std::string_view name) {
  const std::size_t* found = section.by_name.find(name);
  return found == nullptr ? nullptr : &section.keys[*found];
}

}  // namespace quillbox
