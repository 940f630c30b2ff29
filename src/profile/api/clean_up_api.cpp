#include <new>
#include <quillbox/edits.hpp>

#include "profile/core/failure.h"
#include "profile/write/clean_up.h"

namespace quillbox {

Result<Applied> clean_up(const FileName& file) {
  if (file.empty()) return Failure(Error::refused, "the file name is empty");
  try {
    Result<CleanedUp> cleaned = clean_up_file(file);
    if (!cleaned) return cleaned.failure();
    Applied applied;
    applied.results = {cleaned->size};
    applied.changed = {cleaned->written};
    applied.written = cleaned->written;
    return applied;
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

}  // namespace quillbox
