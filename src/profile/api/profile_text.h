// A profile read whole into memory, as Profile holds it: its lines, each
// ended by one line feed, in one block that never moves, and an index of
// its section header lines and of the key lines of each section. The index
// costs a few bytes per key line; no name or value is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <quillbox/reading.hpp>
#include <quillbox/syntax.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/api/modern_index.h"
#include "profile/core/name_index.h"
#include "profile/core/text_block.h"

namespace quillbox {

class LineReader;

class ProfileText {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The key lines of one section, by their numbers: [begin, end).
  struct KeyRange {
    std::size_t begin;
    std::size_t end;
  };

  // Reads every line of input by the line rules and indexes it in the
  // syntax; nullptr when a read failed.
  static std::unique_ptr<ProfileText> read(LineReader& input, Syntax syntax = Syntax::classic);

  Syntax syntax() const { return modern_ ? Syntax::modern : Syntax::classic; }
  // The index of a profile read in the modern syntax; nullptr for the classic one.
  const ModernIndex* modern() const { return modern_.get(); }

  // The text of a loaded profile; nullptr for one that was moved from.
  static const ProfileText* of(const Profile& profile) { return profile.text_.get(); }

  // Section header lines, in file order, repeats included.
  std::size_t section_count() const { return sections_.size(); }
  std::string_view section_name(std::size_t section) const;
  // The first section whose name equals that of `section`.
  std::size_t first_of_name(std::size_t section) const { return sections_[section].first_of_name; }
  // The first section named `name`; kNone when there is none (an empty
  // name opens no section).
  std::size_t find_section(std::string_view name) const;

  // The key lines between the section's header and the next header.
  KeyRange keys(std::size_t section) const;
  // A key line without its line feed.
  std::string_view key_line(std::size_t key) const;

  // The key name and the value of a key line, as key_name_of and value_of
  // give them.
  struct KeyLine {
    std::string_view name;
    std::string_view value;
  };
  KeyLine key_parts(std::size_t key) const;
  // The key name alone.
  std::string_view key_name(std::size_t key) const;

 private:
  struct Section {
    std::size_t header;  // where its header line starts
    std::size_t first_key;
    std::size_t first_of_name;
  };
  explicit ProfileText(TextBlock text) : text_(std::move(text)), size_(text_.text().size()) {}
  void index();
  void add_key_line(std::size_t start);
  std::size_t key_start(std::size_t key) const;

  TextBlock text_;
  std::size_t size_;
  std::vector<Section> sections_;
  FoldedTable<std::size_t> first_sections_;  // by name
  // Where each key line starts: the low 32 bits, and for each further 4 GiB
  // of text the number of the first key line beyond it.
  std::vector<std::uint32_t> key_starts_;
  std::vector<std::size_t> key_start_wraps_;
  std::unique_ptr<const ModernIndex> modern_;
};

}  // namespace quillbox
