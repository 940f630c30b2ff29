// The rewrite pass as the engine runs it: one write request applied while
// the old contents are copied from a reader to a writer.
#pragma once

#include <cstdint>
#include <quillbox/verbs.hpp>
#include <string_view>

#include "profile/engine.h"

namespace quillbox {

class LineReader;
class LineWriter;

// How runs of lines that the request leaves alone are copied: straight from
// the reader's buffer where that gives the same bytes, or always line by line.
enum class CopyPath { in_blocks, line_by_line };

// The rewrite pass with the texts and write mode of <quillbox/profile.h>:
// applies one write request in `mode` while copying input to output.
// Neither opens, closes nor flushes the streams.
std::int16_t rewrite_profile(LineReader& input, LineWriter& output, const char* section,
                             const char* key, const char* value, std::int16_t mode);

// Runs the pass of one edit (not a list edit) to the end of the input;
// result as rewrite_profile's. A text the request does not take is empty
// and counts 0.
std::int16_t run_rewrite_pass(LineReader& input, LineWriter& output, const Request& request,
                              CopyPath path = CopyPath::in_blocks);

}  // namespace quillbox
