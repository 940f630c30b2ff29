// The changes of a whole profile in the C++ interface: merge and clean_up,
// each giving its command's one result.
#include <new>
#include <quillbox/edits.hpp>

#include "profile/core/failure.h"
#include "profile/merge/merge.h"
#include "profile/write/clean_up.h"

namespace quillbox {
namespace {

Applied applied_once(std::int16_t result, bool written) {
  Applied applied;
  applied.results = {result};
  applied.changed = {written};
  applied.written = written;
  return applied;
}

}  // namespace

Result<Applied> merge(const FileName& target, const FileName& source) {
  try {
    Result<Merged> merged = merge_profile_into(target, source);
    if (!merged) return merged.failure();
    return applied_once(merged->headers, merged->written);
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

Result<Applied> clean_up(const FileName& file) {
  if (file.empty()) return Failure(Error::refused, "the file name is empty");
  try {
    Result<CleanedUp> cleaned = clean_up_file(file);
    if (!cleaned) return cleaned.failure();
    return applied_once(cleaned->size, cleaned->written);
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

}  // namespace quillbox
