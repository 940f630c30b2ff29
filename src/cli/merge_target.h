// The target of a merge, held in memory while a sequence of plain writes is
// applied to it; the result is byte for byte what writing the keys one by
// one, each through its own rewrite of the file, would leave.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "merge_names.h"

namespace quillbox {
class LineReader;
class LineWriter;
}  // namespace quillbox

namespace quillbox::cli {

class MergeTarget {
 public:
  // Takes the old contents from input; `missing` when there is no target
  // file yet (the first write then creates it without an empty line first).
  // False when the input could not be read to its end.
  bool load(LineReader& input, bool missing);

  // The plain write of key=value into the first section named `section`.
  // Costs O(1) on average, apart from work each line of the target needs
  // once.
  void write(std::string_view section, std::string_view key, std::string_view value);

  // Writes the lines; the byte-order mark and the line end are the output's.
  void store(LineWriter& output) const;

 private:
  // The lines under one header (or before the first header: the preamble).
  struct Section {
    std::string header;              // empty for the preamble
    std::vector<std::string> lines;  // the body, without `trailing_empties`
    std::size_t trailing_empties = 0;
    bool indexed = false;  // `keys` is filled
    FoldedMap<std::size_t> keys;
    // lines[0, settled) are as every later write leaves them: blank lines
    // emptied and moved behind the comment lines that followed them.
    std::size_t settled = 0;
    // Once a key has been added: the lines after the last line with text are
    // comment lines, and the blank lines that close the section are counted
    // in trailing_empties.
    bool tail_settled = false;
  };

  void append_section(std::string_view section, std::string_view key, std::string_view value);
  void add_blank_line_at_end();
  void index_keys(Section& section);
  void replace_key(Section& section, std::size_t at, std::string_view key, std::string_view value);
  void add_key(Section& section, bool last, std::string_view key, std::string_view value);
  void settle_tail(Section& section);
  static void settle(Section& section, std::size_t end);
  void register_section(std::size_t index);

  std::vector<Section> sections_;  // [0] is the preamble
  FoldedMap<std::size_t> first_by_name_;
  bool missing_ = false;
};

}  // namespace quillbox::cli
