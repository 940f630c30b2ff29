#include <new>
#include <quillbox/edits.hpp>

#include "profile/core/failure.h"
#include "profile/merge/merge.h"

namespace quillbox {

Result<Applied> merge(const FileName& target, const FileName& source) {
  try {
    Result<Merged> merged = merge_profile_into(target, source);
    if (!merged) return merged.failure();
    Applied applied;
    applied.results = {merged->headers};
    applied.changed = {merged->written};
    applied.written = merged->written;
    return applied;
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

}  // namespace quillbox
