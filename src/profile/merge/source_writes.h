// The writes of a merge, handed to the engine straight from the source
// profile's text: the plain write of each key that copying a section makes,
// as the key listing and the value lookup give them. Besides the source's
// own index, this costs a few words per section, and per write only in the
// sections whose keys are not each a write of their own.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "profile/api/profile_text.h"
#include "profile/batch/edit_source.h"
#include "profile/merge/merge_names.h"

namespace quillbox {

class SourceWrites final : public EditSource {
 public:
  explicit SourceWrites(const ProfileText& source) : source_(source) {}

  // The writes of every section header of the source in turn. A section
  // that stands again repeats the writes of its first occurrence; after
  // those, every key of the list stands in the target as the repeat would
  // leave it, so only the writes that add a line again are made.
  void add_every_section();

  // The writes that copying the first source section named `section`
  // makes, into `section` as spelled there.
  void add_section(std::string_view section);

  std::size_t size() const override { return size_; }
  Edits::Edit edit(std::size_t i) const override;
  std::string_view section(std::size_t i) const override { return group_of(i).section; }
  Edits::Kind kind(std::size_t) const override { return Edits::Kind::write; }

  // The value of the i-th write.
  std::string_view value(std::size_t i) const;

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The key lines, by their numbers in the source, that give a write its
  // key name and its value.
  struct Write {
    std::size_t name_line;
    std::size_t value_line;
  };

  // The writes of one section header.
  struct Group {
    std::string_view section;
    std::size_t first;  // the number of its first write
    std::size_t count;
    // The writes are the key lines from `key_lines` on, one write each, or
    // when listed != kNone, listed_[listed...].
    std::size_t key_lines;
    std::size_t listed;
  };

  // The writes that a repeat of a section makes, in listed_.
  struct Repeats {
    std::size_t begin = 0;
    std::size_t count = 0;
  };

  // A write while a section's writes are gathered, with its key name.
  struct Pending {
    Write write;
    std::string_view name;
  };

  Repeats add_first_occurrence(std::string_view section, std::size_t header);
  void add_group(Group group);
  const Group& group_of(std::size_t i) const;
  Write write_of(std::size_t i, const Group& group) const;

  const ProfileText& source_;
  std::vector<Group> groups_;
  std::vector<Write> listed_;
  std::size_t size_ = 0;
  std::vector<Pending> pending_;  // one section's writes while they are gathered
  FoldedTable<std::size_t> first_writes_;
  // The group that the last edit asked for lay in: the engine asks for
  // edits mostly in order.
  mutable std::size_t cursor_ = 0;
};

}  // namespace quillbox
