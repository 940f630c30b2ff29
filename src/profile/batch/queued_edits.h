// A batch of queued edits as the engine takes it, whether it goes to a file
// (apply) or to a text in memory (edit_text).
#pragma once

#include <cstddef>
#include <optional>
#include <quillbox/edits.hpp>
#include <string>

#include "profile/core/edit_source.h"
#include "profile/engine.h"

namespace quillbox {

class LineWriter;

// The queued edits of a batch, handed out as they stand.
class QueuedEdits final : public EditSource {
 public:
  explicit QueuedEdits(const Edits& edits) : edits_(edits) {}
  std::size_t size() const override { return edits_.size(); }
  Request edit(std::size_t i) const override { return edits_[i]; }

 private:
  const Edits& edits_;
};

// Why the batch can never be carried out (an edit that is no edit, or a
// text that can never be written); nullopt when it can.
std::optional<std::string> why_batch_unwritable(const Edits& edits);

// An Applied for a batch of `size` edits that has done nothing yet.
Applied nothing_applied(std::size_t size);

// A batch whose new bytes are the profile's old ones changed nothing, and
// wrote nothing, whatever its edits did on the way; their results stay.
void count_as_unchanged(Applied& applied);

// Each edit that changed the profile put its texts into it, whether or not
// a later edit undid them: as each edit on its own would be, the batch is
// refused when one of those has no form in the profile's encoding.
void check_texts_put_in(const EditSource& edits, const EditResults& results, LineWriter& output);

// The pass that carries out the batch over a profile's lines, each edit's
// result and change going to results. It abandons the replacement when no
// edit rewrote the profile, so that it stays exactly as it was (or is not
// created). `missing`: there is no profile yet.
ProfilePass batch_pass(const EditSource& edits, EditResults& results, bool missing);

}  // namespace quillbox
