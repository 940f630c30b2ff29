// The key lines of one section written out as they stand, for a reader
// that prints a section.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillbox {

class LineReader;
class LineWriter;

// Writes each key line of the first section named `section` to output, each
// with a line feed. Gives the stored characters of each line, plus 1 when a
// line feed ended it, plus 1; 0 when a read failed on the way, as what was
// written is then not all.
std::size_t dump_section(LineReader& input, std::string_view section, LineWriter& output);

}  // namespace quillbox
