// The merge of one profile into another, as the merge command carries it
// out: every key of the source, written into the target as the plain write
// would write it, in one replacement of the target.
#pragma once

#include <cstdint>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>

namespace quillbox {

// What a merge did: the number of section header lines of the source (0
// when it is missing), and whether the target was replaced or created (not
// when it held every value already and was left as it is).
struct Merged {
  std::int16_t headers = 0;
  bool written = false;
  bool source_missing = false;  // no file of the source's name
};

// A source that exists but cannot be read, and a target that cannot be
// written (which is then left as it was), are failures.
Result<Merged> merge_profile_into(const FileName& target, const FileName& source);

// The same, giving the number of section header lines. A missing source,
// which leaves nothing to merge, is a failure of kind missing here, so that
// a mistyped name does not pass unseen.
Result<std::int16_t> merge_into(const FileName& target, const FileName& source);

}  // namespace quillbox
