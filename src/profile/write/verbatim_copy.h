// Copies runs of unchanged lines straight from a LineReader's buffer, as the
// text stores them, in blocks, wherever that stores the same bytes as
// copying the lines one by one through a LineWriter.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/stored_units.h"

namespace quillbox {

class LineReader;
class LineWriter;

// Would writing each line of `lines` (whole lines as a text stores them,
// each ended by a line feed) with the writer's line end give exactly these
// bytes?
bool copies_verbatim(std::string_view lines, bool crlf, StoredUnit unit = StoredUnit::byte);

// Copies up to `count` of the whole lines already buffered in input to
// output unchanged; the number copied, 0 when none is buffered. `blank`,
// when given, tells whether the last line copied was blank.
std::size_t copy_buffered_lines(LineReader& input, LineWriter& output, std::size_t count,
                                bool* blank = nullptr);

// Copies every remaining line of input to output unchanged.
void copy_rest(LineReader& input, LineWriter& output);

// Copies the lines already buffered in input unchanged, stopping in front of
// the first one that begins with "[" (or at the end of the buffered lines).
void copy_up_to_header(LineReader& input, LineWriter& output);

}  // namespace quillbox
