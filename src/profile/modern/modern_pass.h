// The pass that carries a batch of modern edits out over a profile: the
// plan (modern_plan.h) from a scan of the old contents, then, from the
// start again, the copy that writes every line the edits leave alone as
// it stands (in blocks where it can) and the planned lines in their place.
// The memory it takes is that of the lines of the sections the edits name.
#pragma once

#include "profile/core/edit_source.h"
#include "profile/engine.h"

namespace quillbox {

// Abandons the replacement (nothing changes) when no edit changed a line.
ProfilePass modern_pass(const EditSource& edits, EditResults& results);

}  // namespace quillbox
