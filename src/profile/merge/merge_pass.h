// The pass of a merge over the target's lines: every key of the source
// written into the target as the plain writes one after another would leave
// it, while the target streams through. A target section that the source
// writes into is walked line by line, with one look-up per key line; the
// lines in front of the first key line that the writes change, and the
// sections the source does not write into, are copied in blocks; the
// sections the target lacks are added at its end. A line longer than a
// read is held only as far as its name: the rest streams through.
#pragma once

#include "profile/merge/source_sections.h"

namespace quillbox {

class LineReader;
class LineWriter;

// Copies the target from input to output with the writes of `sections`
// carried out; `missing`: there is no target yet (input is then empty).
// Marks the sections that the target takes.
void run_merge_pass(LineReader& input, LineWriter& output, SourceSections& sections, bool missing);

}  // namespace quillbox
