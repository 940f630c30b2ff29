#include <new>
#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>

#include "profile/batch/queued_edits.h"
#include "profile/core/failure.h"
#include "profile/modern/modern_pass.h"
#include "profile/write/safe_replacement.h"

namespace quillbox {
namespace {

long long wait_of(const ApplyOptions& options) {
  return options.lock_timeout ? static_cast<long long>(options.lock_timeout->count()) : -1;
}

// Applies the batch, which can be carried out, to the profile.
Result<Applied> apply_source(const FileName& file, const EditSource& edits,
                             const ApplyOptions& options) {
  Applied applied = nothing_applied(edits.size());
  if (edits.size() == 0) return applied;
  EditResults results(applied.results, applied.changed);
  ProfilePass existing = batch_pass(edits, results, false);
  ProfilePass missing = batch_pass(edits, results, true);
  Replacement replacement = replace_or_create_reporting(
      file, existing, options.create ? &missing : nullptr, wait_of(options));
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

// The same for a modern batch, one pass whether the profile is there or
// not. Its changes stay as the edits made them when the bytes come out
// the same.
Result<Applied> apply_modern(const FileName& file, const EditSource& edits,
                             const ApplyOptions& options) {
  Applied applied = nothing_applied(edits.size());
  if (edits.size() == 0) return applied;
  EditResults results(applied.results, applied.changed);
  ProfilePass pass = modern_pass(edits, results);
  Replacement replacement =
      replace_or_create_reporting(file, pass, options.create ? &pass : nullptr, wait_of(options));
  if (replacement.outcome == Outcome::kept) return applied;
  if (replacement.outcome == Outcome::done || replacement.outcome == Outcome::unchanged) {
    applied.written = replacement.outcome == Outcome::done;
    return applied;
  }
  return failure_of(replacement, file);
}

}  // namespace

// Memory that runs out leaves the profile as it was: the replacement under
// way is abandoned, and its temporary file removed, as the call unwinds.
Result<Applied> apply(const FileName& file, const Edits& edits, const ApplyOptions& options) {
  if (std::optional<std::string> why = why_batch_unwritable(edits)) {
    return failure_of(Error::refused, Action::write, file, *why);
  }
  try {
    if (edits.syntax() == Syntax::modern) return apply_modern(file, QueuedEdits(edits), options);
    return apply_source(file, QueuedEdits(edits), options);
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

}  // namespace quillbox
