#include "profile/merge/source_sections.h"

#include <algorithm>

#include "profile/core/write_texts.h"
#include "profile/merge/section_keys.h"

namespace quillbox {

SourceSections::SourceSections(std::string_view text) : text_(text) {
  index({});
}

SourceSections::SourceSections(std::string_view text, std::string_view section)
    : text_(text), only_(section) {
  index(section);
}

std::string_view SourceSections::name_at(std::uint64_t header) const {
  return section_name_of(source_line_at(text_, static_cast<std::size_t>(header)));
}

// The first section of each name is indexed with what its keys give; every
// later one only counts, and only when its keys are written again.
void SourceSections::index(std::string_view only) {
  const std::size_t headers = count_header_lines(text_);
  headers_ = headers;
  auto name_of = [this](std::uint64_t header) { return name_at(header); };
  table_.reset(text_.size(), only.empty() ? headers : 1, text_.size() / 4 * 3, kFlagBits);
  std::size_t current = kNone;  // the first section of its name, while its keys are read
  each_source_line(text_, 0, [&](std::string_view line, std::size_t start) {
    if (!line.empty() && line.front() == '[') {
      std::string_view name = section_name_of(line);
      current = kNone;
      // Empty names, which open no section, and names that the write refuses
      // give no writes.
      if (name.empty() || !section_can_be_written(name)) return true;
      if (!only.empty() && !names_equal(name, only)) return true;
      longest_ = std::max(longest_, name.size());
      auto [slot, added] = table_.insert(name, start, name_of);
      if (added) current = slot;
      // Only the first section of the name is read.
      return only.empty() || added;
    }
    if (current == kNone) return true;
    std::string_view key = key_of_line(line);
    if (key.empty()) return true;
    // The value is looked at first: a value the write takes adds nothing to
    // a section that gives a write already, whatever its key.
    const unsigned flag = value_can_be_written(line) ? kWrites : kUnsure;
    if ((table_.flags(current) & flag) != 0 || !key_can_be_written(key)) return true;
    table_.add_flags(current, flag);
    return true;
  });
  settle_unsure();
}

// A section with a value that the write refuses gives a write only when
// one of its keys has a first value that the write takes.
void SourceSections::settle_unsure() {
  SectionKeys keys;
  for (std::size_t slot = 0; slot < table_.capacity(); ++slot) {
    if (!table_.used(slot)) continue;
    if ((table_.flags(slot) & kUnsure) != 0) {
      keys.load(text_, static_cast<std::size_t>(table_.offset(slot)));
      table_.clear_flags(slot, kWrites | kUnsure);
      if (keys.size() > 0) table_.add_flags(slot, kWrites);
    }
    if ((table_.flags(slot) & kWrites) != 0) any_write_ = true;
  }
}

std::size_t SourceSections::find(std::string_view name) const {
  if (name.empty()) return kNone;
  std::size_t slot = table_.find(name, [this](std::uint64_t header) { return name_at(header); });
  if (slot == kNone || (table_.flags(slot) & kWrites) == 0) return kNone;
  return slot;
}

std::string_view SourceSections::spelling(std::size_t name) const {
  return only_.empty() ? name_at(first_header(name)) : only_;
}

std::size_t SourceSections::untaken_count() const {
  std::size_t count = 0;
  for (std::size_t slot = 0; slot < table_.capacity(); ++slot) {
    if (table_.used(slot) && (table_.flags(slot) & (kWrites | kTaken)) == kWrites) ++count;
  }
  return count;
}

bool SourceSections::untaken_before(std::size_t header) const {
  for (std::size_t slot = 0; slot < table_.capacity(); ++slot) {
    if (!table_.used(slot) || (table_.flags(slot) & (kWrites | kTaken)) != kWrites) continue;
    if (table_.offset(slot) < header) return true;
  }
  return false;
}

}  // namespace quillbox
