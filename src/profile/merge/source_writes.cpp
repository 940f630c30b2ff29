#include "profile/merge/source_writes.h"

#include <algorithm>

#include "profile/line_syntax.h"
#include "profile/write/write_texts.h"

namespace quillbox {
namespace {

// Empty names, which read as the end of a list, and keys and values that
// the write refuses are left out.
bool copied(std::string_view name, std::string_view value) {
  return !name.empty() && key_can_be_written(name) && !breaks_line(value);
}

}  // namespace

void SourceWrites::add_every_section() {
  std::vector<Repeats> repeats(source_.section_count());
  for (std::size_t header = 0; header < source_.section_count(); ++header) {
    std::string_view section = source_.section_name(header);
    if (section.empty() || !section_can_be_written(section)) continue;
    std::size_t first = source_.first_of_name(header);
    if (first == header) {
      repeats[header] = add_first_occurrence(section, header);
      continue;
    }
    add_group({section, size_, repeats[first].count, 0, repeats[first].begin});
  }
}

void SourceWrites::add_section(std::string_view section) {
  std::size_t header = source_.find_section(section);
  if (header != ProfileText::kNone) add_first_occurrence(section, header);
}

// A key that stands again is one write, in its first place, with the text
// of its last line and the value of its first: writing it again only
// changes the text of that key line.
SourceWrites::Repeats SourceWrites::add_first_occurrence(std::string_view section,
                                                         std::size_t header) {
  ProfileText::KeyRange keys = source_.keys(header);
  pending_.clear();
  first_writes_.reset(keys.end - keys.begin);
  bool one_each = true;  // every key line is a write of its own
  for (std::size_t k = keys.begin; k < keys.end; ++k) {
    std::string_view name = source_.key_name(k);
    auto [first, added] = first_writes_.try_emplace(name, pending_.size());
    if (added) {
      pending_.push_back({{k, k}, name});
      continue;
    }
    one_each = false;
    Pending& first_write = pending_[*first];
    first_write.write.name_line = k;
    first_write.name = name;
  }
  std::size_t all = pending_.size();
  std::erase_if(pending_, [this](const Pending& write) {
    return !copied(write.name, source_.key_parts(write.write.value_line).value);
  });
  if (pending_.size() != all) one_each = false;

  Group group{section, size_, pending_.size(), keys.begin, kNone};
  if (!one_each) {
    group.listed = listed_.size();
    for (const Pending& write : pending_) listed_.push_back(write.write);
  }
  add_group(group);
  return {listed_.size(), 0};
}

void SourceWrites::add_group(Group group) {
  if (group.count == 0) return;
  groups_.push_back(group);
  size_ += group.count;
}

const SourceWrites::Group& SourceWrites::group_of(std::size_t i) const {
  auto holds = [i](const Group& group) {
    return i >= group.first && i - group.first < group.count;
  };
  if (cursor_ < groups_.size() && holds(groups_[cursor_])) return groups_[cursor_];
  if (cursor_ + 1 < groups_.size() && holds(groups_[cursor_ + 1])) return groups_[++cursor_];
  auto after =
      std::upper_bound(groups_.begin(), groups_.end(), i,
                       [](std::size_t number, const Group& group) { return number < group.first; });
  cursor_ = static_cast<std::size_t>(after - groups_.begin()) - 1;
  return groups_[cursor_];
}

SourceWrites::Write SourceWrites::write_of(std::size_t i, const Group& group) const {
  std::size_t at = i - group.first;
  if (group.listed != kNone) return listed_[group.listed + at];
  return {group.key_lines + at, group.key_lines + at};
}

Edits::Edit SourceWrites::edit(std::size_t i) const {
  const Group& group = group_of(i);
  Write write = write_of(i, group);
  ProfileText::KeyLine line = source_.key_parts(write.name_line);
  if (write.value_line != write.name_line) line.value = source_.key_parts(write.value_line).value;
  return {Edits::Kind::write, group.section, line.name, line.value, {}};
}

std::string_view SourceWrites::value(std::size_t i) const {
  return source_.key_parts(write_of(i, group_of(i)).value_line).value;
}

}  // namespace quillbox
