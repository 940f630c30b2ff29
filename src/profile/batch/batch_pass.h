// A whole batch of edits carried out in one pass over a profile's lines.
#pragma once

#include "profile/core/edit_source.h"

namespace quillbox {

class LineReader;
class LineWriter;

// Copies the old contents from input to output with every edit carried out,
// as the edits' commands one after another would leave them; each edit's
// result goes to results. `missing`: there is no profile yet (input is then
// empty). True when some edit rewrote the profile; when none did, the
// output is to be dropped.
bool run_batch_pass(LineReader& input, LineWriter& output, const EditSource& edits,
                    EditResults& results, bool missing);

}  // namespace quillbox
