#include <quillbox/edits.hpp>

#include "profile/batch/batch_edit.h"
#include "profile/batch/batch_pass.h"
#include "profile/engine.h"
#include "profile/write/safe_replacement.h"

namespace quillbox {
namespace {

Error error_of(Outcome outcome) {
  switch (outcome) {
    case Outcome::missing:
      return Error::missing;
    case Outcome::unreadable:
      return Error::unreadable;
    case Outcome::refused:
      return Error::refused;
    case Outcome::locked:
      return Error::locked;
    default:
      return Error::io;
  }
}

}  // namespace

Result<Applied> apply(const std::filesystem::path& file, const Edits& edits) {
  std::vector<BatchEdit> batch;
  if (!prepare_edits(edits, batch)) return Error::refused;
  Applied applied;
  applied.results.assign(batch.size(), 0);
  if (batch.empty()) return applied;
  if (file.empty()) return Error::missing;

  // The pass abandons the replacement when no edit rewrote the profile, so
  // that it stays exactly as it was (or is not created).
  auto pass_over = [&](bool missing) {
    return [&, missing](LineReader& input, LineWriter& output, bool& ok) -> std::int16_t {
      ok = run_batch_pass(input, output, batch, applied.results, missing);
      return 1;
    };
  };
  ProfilePass existing = pass_over(false);
  ProfilePass missing = pass_over(true);
  Replacement replacement = replace_or_create_reporting(file.c_str(), existing, &missing);
  if (replacement.outcome == Outcome::done || replacement.outcome == Outcome::unchanged) {
    return applied;
  }
  return error_of(replacement.outcome);
}

}  // namespace quillbox
