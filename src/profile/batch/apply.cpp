#include <new>
#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>

#include "profile/batch/queued_edits.h"
#include "profile/core/failure.h"
#include "profile/write/safe_replacement.h"

namespace quillbox {
namespace {

// Applies the batch, which can be carried out, to the profile.
Result<Applied> apply_source(const FileName& file, const EditSource& edits) {
  Applied applied = nothing_applied(edits.size());
  if (edits.size() == 0) return applied;
  EditResults results(applied.results, applied.changed);
  ProfilePass existing = batch_pass(edits, results, false);
  ProfilePass missing = batch_pass(edits, results, true);
  Replacement replacement = replace_or_create_reporting(file, existing, &missing);
  if (replacement.outcome == Outcome::kept) {
    count_as_unchanged(applied);
    return applied;
  }
  if (replacement.outcome == Outcome::done || replacement.outcome == Outcome::unchanged) {
    applied.written = replacement.outcome == Outcome::done;
    return applied;
  }
  return failure_of(replacement, file);
}

}  // namespace

// Memory that runs out leaves the profile as it was: the replacement under
// way is abandoned, and its temporary file removed, as the call unwinds.
Result<Applied> apply(const FileName& file, const Edits& edits) {
  if (std::optional<std::string> why = why_batch_unwritable(edits)) {
    return failure_of(Error::refused, Action::write, file, *why);
  }
  try {
    return apply_source(file, QueuedEdits(edits));
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

}  // namespace quillbox
