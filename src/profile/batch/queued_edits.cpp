#include "profile/batch/queued_edits.h"

#include "profile/batch/batch_pass.h"
#include "profile/core/verb_traits.h"
#include "profile/core/write_texts.h"
#include "text/line_writer.h"

namespace quillbox {

std::optional<std::string> why_batch_unwritable(const Edits& edits) {
  std::size_t modern = 0;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (traits_of(edits[i].verb).modern) ++modern;
  }
  if (modern != 0 && modern != edits.size()) {
    return std::string("a batch mixes classic and modern edits");
  }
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

void check_texts_put_in(const EditSource& edits, const EditResults& results, LineWriter& output) {
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (!results.changed(i)) continue;
    const Request edit = texts_taken(edits.edit(i));
    output.check_unwritten(edit.section);
    output.check_unwritten(edit.key);
    output.check_unwritten(written_text(edit));
  }
}

ProfilePass batch_pass(const EditSource& edits, EditResults& results, bool missing) {
  return
      [&edits, &results, missing](LineReader& input, LineWriter& output, bool& ok) -> std::int16_t {
        results.clear();
        ok = run_batch_pass(input, output, edits, results, missing);
        check_texts_put_in(edits, results, output);
        return 1;
      };
}

}  // namespace quillbox
