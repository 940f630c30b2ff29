#include "profile/batch/queued_edits.h"

#include "profile/batch/batch_pass.h"
#include "profile/core/verb_traits.h"
#include "profile/core/write_texts.h"

namespace quillbox {

std::optional<std::string> why_batch_unwritable(const Edits& edits) {
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Request edit = edits[i];
    if (!traits_of(edit.verb).is_edit) return std::string("a batch holds edits only");
    if (std::optional<std::string> why = why_unwritable(edit)) return why;
  }
  return std::nullopt;
}

Applied nothing_applied(std::size_t size) {
  Applied applied;
  applied.results.assign(size, 0);
  applied.changed.assign(size, false);
  return applied;
}

void count_as_unchanged(Applied& applied) {
  applied.changed.assign(applied.changed.size(), false);
  applied.written = false;
}

ProfilePass batch_pass(const EditSource& edits, EditResults& results, bool missing) {
  return
      [&edits, &results, missing](LineReader& input, LineWriter& output, bool& ok) -> std::int16_t {
        ok = run_batch_pass(input, output, edits, results, missing);
        return 1;
      };
}

}  // namespace quillbox
