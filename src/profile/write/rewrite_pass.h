// The rewrite pass as the engine runs it: one write request applied while
// the old contents are copied from a reader to a writer.
#pragma once

#include <cstdint>
#include <quillbox/verbs.hpp>

namespace quillbox {

class LineReader;
class LineWriter;

// How runs of lines that the request leaves alone are copied: straight from
// the reader's buffer where that gives the same bytes, or always line by line.
enum class CopyPath { in_blocks, line_by_line };

// Runs the pass of one edit (not a list edit) to the end of the input,
// copying the old contents from input to output with the edit carried out;
// the result is the edit's. A text the request does not take is empty and
// counts 0. Neither opens, closes nor flushes the streams.
std::int16_t run_rewrite_pass(LineReader& input, LineWriter& output, const Request& request,
                              CopyPath path = CopyPath::in_blocks);

// The pass that creates a missing profile for the edit: its section and the
// key line it adds, if any. The result is the edit's.
std::int16_t run_creation_pass(LineWriter& output, const Request& request);

}  // namespace quillbox
