// The writes that copying one section of a merge's source makes, found by
// key name: a key that stands more than once is one write, with the value of
// its first key line and the name as its last line spells it. A key whose
// first value the write refuses gives no write. About four bytes per key
// name; no name or value is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "profile/line_syntax.h"
#include "profile/merge/offset_table.h"
#include "profile/merge/source_lines.h"

namespace quillbox {

class SectionKeys {
 public:
  static constexpr std::size_t kNone = OffsetTable::kNone;

  // The key line of a write.
  struct KeyLine {
    std::string_view name;
    std::string_view value;
  };

  // The keys of the section whose header line starts at `header` in text
  // (lines each ended by a line feed); none found yet.
  void load(std::string_view text, std::size_t header);

  // The key's name; kNone when the section does not write the key.
  std::size_t find(std::string_view key) const;
  // How many names the section writes.
  std::size_t size() const { return writes_; }
  // The length of the longest of its key names.
  std::size_t longest_name() const { return longest_; }

  // A key line of the target section holds the key: every write of the key
  // replaces that line.
  bool found(std::size_t key) const { return (table_.flags(key) & kFound) != 0; }
  void mark_found(std::size_t key) {
    table_.add_flags(key, kFound);
    ++found_;
  }
  std::size_t found_count() const { return found_; }

  // The line that the writes of the key leave in a line that holds it.
  KeyLine line_of(std::size_t key) const;

  // Calls visit(KeyLine) for every key line that the writes add to the end
  // of a target section that lacks them, in order.
  template <typename Visit>
  void each_added(Visit visit) const {
    // A name is checked once, when it is loaded: a line whose name the
    // table holds at that line's start gave a write.
    each_source_line(body_, 0, [&](std::string_view line, std::size_t start) {
      std::size_t key = find(key_of_line(line));
      if (key != kNone && !found(key) && first_line(key) == start) visit(line_of(key));
      return true;
    });
  }

 private:
  static constexpr unsigned kFound = 1;
  static constexpr unsigned kRespelled = 2;  // a later line spells the name otherwise
  static constexpr unsigned kRefused = 4;    // the write refuses the first value
  static constexpr unsigned kFlagBits = 3;

  // Calls visit(name, start) for each key line that gives a write.
  template <typename Visit>
  void each_key_line(Visit visit) const {
    each_source_line(body_, 0, [&](std::string_view line, std::size_t start) {
      std::string_view name = written_key(line);
      if (!name.empty()) visit(name, start);
      return true;
    });
  }

  std::size_t first_line(std::size_t key) const {
    return static_cast<std::size_t>(table_.offset(key));
  }
  // The name of the key line at `start`, one of the lines that give writes.
  std::string_view name_at(std::uint64_t start) const {
    return known_key_at(body_, static_cast<std::size_t>(start));
  }

  std::string_view body_;  // the section's lines after its header line
  OffsetTable table_;      // by the start of the first line of each key in body_
  // The last line of each respelled key, by its first line.
  std::unordered_map<std::size_t, std::size_t> last_spelling_;
  std::size_t found_ = 0;
  std::size_t writes_ = 0;
  std::size_t longest_ = 0;
};

}  // namespace quillbox
