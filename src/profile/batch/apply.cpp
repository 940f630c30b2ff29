#include <new>
#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>

#include "profile/batch/batch_edit.h"
#include "profile/batch/batch_pass.h"
#include "profile/core/edit_source.h"
#include "profile/core/failure.h"
#include "profile/core/verb_table.h"
#include "profile/core/write_texts.h"
#include "profile/engine.h"
#include "profile/write/safe_replacement.h"

namespace quillbox {
namespace {

// The queued edits of a batch, handed out as they stand.
class QueuedEdits final : public EditSource {
 public:
  explicit QueuedEdits(const Edits& edits) : edits_(edits) {}
  std::size_t size() const override { return edits_.size(); }
  Request edit(std::size_t i) const override { return edits_[i]; }

 private:
  const Edits& edits_;
};

// Applies the batch, which can be carried out, to the profile.
Result<Applied> apply_source(const FileName& file, const EditSource& edits) {
  Applied applied;
  applied.results.assign(edits.size(), 0);
  if (edits.size() == 0) return applied;
  EditResults results(&applied.results);

  // The pass abandons the replacement when no edit rewrote the profile, so
  // that it stays exactly as it was (or is not created).
  auto pass_over = [&](bool missing) {
    return [&, missing](LineReader& input, LineWriter& output, bool& ok) -> std::int16_t {
      ok = run_batch_pass(input, output, edits, results, missing);
      return 1;
    };
  };
  ProfilePass existing = pass_over(false);
  ProfilePass missing = pass_over(true);
  Replacement replacement = replace_or_create_reporting(file, existing, &missing);
  if (replacement.outcome == Outcome::done || replacement.outcome == Outcome::unchanged) {
    return applied;
  }
  return failure_of(replacement, file);
}

}  // namespace

// Memory that runs out leaves the profile as it was: the replacement under
// way is abandoned, and its temporary file removed, as the call unwinds.
Result<Applied> apply(const std::filesystem::path& file, const Edits& edits) {
  return apply(FileName::from_path(file), edits);
}

Result<Applied> apply(const FileName& file, const Edits& edits) {
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Request edit = edits[i];
    if (!traits_of(edit.verb).is_edit) {
      return failure_of(Error::refused, Action::write, file, "a batch holds edits only");
    }
    if (std::optional<std::string> why = why_unwritable(edit)) {
      return failure_of(Error::refused, Action::write, file, *why);
    }
  }
  try {
    return apply_source(file, QueuedEdits(edits));
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

}  // namespace quillbox
