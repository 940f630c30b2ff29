// Runs a pass of the writer stream to stream, from a text to a text, through
// temporary files, as the replacement runs it (line ends, encoding and
// byte-order mark of the old text kept; a text that shows no line end takes
// the system's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profile/write/rewrite_pass.h"
#include "text/line_reader.h"

namespace quillbox::test {

struct PassOutput {
  std::string text;
  std::int16_t result = 0;
};

PassOutput run_rewrite(std::string_view old_text, const Request& request,
                       CopyPath path = CopyPath::in_blocks,
                       std::size_t block_size = LineReader::kDefaultBlockSize);

PassOutput run_clean_up(std::string_view old_text);

// The lines, each followed by the line end.
std::string join_lines(const std::vector<std::string>& lines, std::string_view line_end = "\n");

}  // namespace quillbox::test
