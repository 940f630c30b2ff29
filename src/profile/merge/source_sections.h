// The sections of a merge's source, found by name: for each name, its first
// section header line, whether that section gives any write, and whether a
// target section has taken its writes. A section that stands again gives no
// write of its own: its keys are read from the first. About four bytes per
// section name; no name is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "profile/line_syntax.h"
#include "profile/merge/offset_table.h"
#include "profile/merge/source_lines.h"

namespace quillbox {

class SourceSections {
 public:
  static constexpr std::size_t kNone = OffsetTable::kNone;

  // Indexes text (lines each ended by a line feed), which must outlive this.
  explicit SourceSections(std::string_view text);

  // Only the first section named `section`, written into `section` as
  // spelled here (which must outlive this), and not repeated.
  SourceSections(std::string_view text, std::string_view section);

  std::string_view text() const { return text_; }
  // The section header lines of the source, repeats and empty names included.
  std::size_t header_count() const { return headers_; }
  // Some section gives a write.
  bool any_write() const { return any_write_; }
  // The length of the longest section name indexed.
  std::size_t longest_name() const { return longest_; }

  // The name whose first section gives writes; kNone when there is none.
  std::size_t find(std::string_view name) const;

  std::size_t first_header(std::size_t name) const { return table_.offset(name); }
  // The name as the sections it adds spell it.
  std::string_view spelling(std::size_t name) const;

  bool taken(std::size_t name) const { return (table_.flags(name) & kTaken) != 0; }
  void take(std::size_t name) { table_.add_flags(name, kTaken); }

  // Is there a name not taken whose first section stands before `header`?
  bool untaken_before(std::size_t header) const;

  // Calls visit(name) for each name not taken, in the order of the source.
  template <typename Visit>
  void each_untaken(Visit visit) const {
    if (untaken_count() == 0) return;
    each_source_line(text_, 0, [&](std::string_view line, std::size_t start) {
      if (line.empty() || line.front() != '[') return true;
      std::size_t name = find(section_name_of(line));
      if (name != kNone && !taken(name) && first_header(name) == start) visit(name);
      return true;
    });
  }

 private:
  static constexpr unsigned kWrites = 1;  // the first section gives a write
  // ... as far as its lines tell: a value that the write refuses leaves it
  // to the section's keys to tell.
  static constexpr unsigned kUnsure = 2;
  static constexpr unsigned kTaken = 4;
  static constexpr unsigned kFlagBits = 3;

  void index(std::string_view only);
  void settle_unsure();
  std::size_t untaken_count() const;
  std::string_view name_at(std::uint64_t header) const;

  std::string_view text_;
  std::string_view only_;  // non-empty: the one section indexed
  OffsetTable table_;
  std::size_t headers_ = 0;
  std::size_t longest_ = 0;
  bool any_write_ = false;
};

}  // namespace quillbox
