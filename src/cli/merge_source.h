// The source of a merge, read in one pass: what the key listing and the value
// lookup would give for each of its sections.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillbox::cli {

struct SourceKey {
  std::string name;   // as the key listing gives it (blanks before "=" kept)
  std::string value;  // the value of the first line holding the key; may be empty
};

struct SourceProfile {
  // The name of every section header line, in file order (empty names too).
  std::vector<std::string> headers;
  // For each header, its entry in `keys`: the first header of its name.
  std::vector<std::size_t> header_keys;
  // The key lines of the first section of each name, in order.
  std::vector<std::vector<SourceKey>> keys;
};

// Reads file; false when it cannot be opened or read to its end.
bool read_merge_source(const char* file, SourceProfile& profile);

}  // namespace quillbox::cli
