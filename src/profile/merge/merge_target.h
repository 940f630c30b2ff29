// The target of a merge, streamed once from its old contents to its new ones
// while a sequence of plain writes, all known beforehand, is applied to it;
// the result is byte for byte what writing the keys one by one, each through
// its own rewrite of the file, would leave. Besides the writes and the lines
// they add, only one line of the target is held at a time.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "profile/merge/merge_names.h"

namespace quillbox {
class LineReader;
class LineWriter;
}  // namespace quillbox

namespace quillbox {

class MergeTarget {
 public:
  // Queues the plain write of key=value into the first section named
  // `section`. The texts must stay valid while the target is rewritten.
  void write(std::string_view section, std::string_view key, std::string_view value);

  // Copies the old contents from input to output with the queued writes
  // applied; `missing` when there is no target file yet (the first write
  // then creates it without an empty line first). The byte-order mark and
  // the line end are the output's. Can run again. False when the input could
  // not be read to its end.
  bool rewrite(LineReader& input, LineWriter& output, bool missing) const;

 private:
  class Pass;

  struct Write {
    std::string_view section, key, value;
  };

  // A key that a key line can hold (its name holds no "="): the first key
  // line holding it takes the text of its last write.
  struct FindableKey {
    std::size_t slot = 0;        // among the findable keys of all sections
    std::size_t last_write = 0;  // into writes_
  };

  // The writes to the first target section of one name.
  struct SectionWrites {
    std::size_t slot = 0;             // among the sections written
    std::vector<std::size_t> writes;  // into writes_, in order
    FoldedMap<FindableKey> keys;
    bool adds_always = false;  // a key holds "=": no key line holds it
  };

  std::vector<Write> writes_;
  // By name; a name that holds "]" is left out, as no header line opens it.
  FoldedMap<SectionWrites> sections_;
  std::size_t findable_keys_ = 0;
};

}  // namespace quillbox
