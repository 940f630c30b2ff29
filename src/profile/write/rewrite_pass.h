// The rewrite pass as the engine runs it: one write request applied while
// the old contents are copied from a reader to a writer.
#pragma once

#include <quillbox/profile.h>

#include <cstdint>
#include <string_view>

#include "profile/engine.h"

namespace quillbox {

class LineReader;
class LineWriter;

// One write request. An absent key or value is passed as empty: the pass
// then treats it as the empty text, and an absent value counts 0.
struct RewriteRequest {
  std::string_view section;
  std::string_view key;
  std::string_view value;
  WriteModeValue mode = WriteModeValue::write;
};

// How runs of lines that the request leaves alone are copied: straight from
// the reader's buffer where that gives the same bytes, or always line by line.
enum class CopyPath { in_blocks, line_by_line };

// Runs the pass to the end of the input; result as rewrite_profile's.
std::int16_t run_rewrite_pass(LineReader& input, LineWriter& output, const RewriteRequest& request,
                              CopyPath path = CopyPath::in_blocks);

}  // namespace quillbox
