// The source of a merge, read in one pass: the writes that copying each
// section's keys, as the key listing and the value lookup give them, makes.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace quillbox {

struct SourceKey {
  std::string name;          // as the key listing gives it (blanks before "=" kept)
  const std::string* value;  // of the first line holding the key; may be empty
};

struct SourceProfile {
  // The name of every section header line, in file order (empty names too).
  std::vector<std::string> headers;
  // For each header, its entry in `keys`: the first header of its name.
  std::vector<std::size_t> header_keys;
  // The writes for the first section of each name, in order. A key that
  // stands again is one write, in its first place, with the text of its
  // last line: writing it again only changes the text of that key line.
  // Keys that begin with ";" are added as comment lines, so each of their
  // lines is a write of its own.
  std::vector<std::vector<SourceKey>> keys;
  std::deque<std::string> values;
};

// Reads file; false when it cannot be opened or read to its end.
bool read_merge_source(const char* file, SourceProfile& profile);

}  // namespace quillbox
