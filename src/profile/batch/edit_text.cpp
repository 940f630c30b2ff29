#include <new>
#include <quillbox/edits.hpp>
#include <string>

#include "profile/batch/queued_edits.h"
#include "profile/core/failure.h"
#include "profile/modern/modern_pass.h"
#include "profile/write/safe_replacement.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

Failure text_refused(std::string_view reason) {
  std::string message = "cannot edit the text: ";
  message.append(reason);
  return Failure(Error::refused, std::move(message));
}

// The batch, which can be carried out, over the text as over a profile
// that holds it.
Result<Edited> edit_source(std::string_view text, const Edits& queued, const EditSource& edits) {
  Edited edited{{}, nothing_applied(edits.size())};
  if (edits.size() == 0) {
    edited.text = text;
    return edited;
  }
  EditResults results(edited.applied.results, edited.applied.changed);
  LineReader input(text);
  LineWriter output(edited.text);
  const bool modern = queued.syntax() == Syntax::modern;
  Replacement replacement = run_pass(
      input, output, modern ? modern_pass(edits, results) : batch_pass(edits, results, false));
  if (replacement.outcome == Outcome::unchanged) {
    // The bytes stay as they were, as the file would.
    edited.text = text;
    return edited;
  }
  if (replacement.outcome != Outcome::done) return text_refused(replacement.reason);
  edited.applied.written = true;
  // Edits that give the old bytes again leave them, as they leave a file
  // (a modern batch keeps its changes, as apply() does).
  if (edited.text == text) {
    if (modern) {
      edited.applied.written = false;
    } else {
      count_as_unchanged(edited.applied);
    }
  }
  return edited;
}

}  // namespace

Result<Edited> edit_text(std::string_view text, const Edits& edits) {
  if (std::optional<std::string> why = why_batch_unwritable(edits)) return text_refused(*why);
  try {
    return edit_source(text, edits, QueuedEdits(edits));
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

}  // namespace quillbox
