// The dispatch: runs what one row of the command table selects with the
// operands of the vector.
#pragma once

#include <cstdint>

#include "cli/argument_vector.h"
#include "cli/command_table.h"

namespace quillbox::cli {

// The command takes the first `taken` operands of the vector and ignores
// the others. A value operand that begins with '-' is first replaced by one
// word read from standard input (blanks before it skipped), also when the
// command does not take it (the word is then read and dropped). Result: 1 when the
// command did or found something, 0 when not (with a message on standard
// error when a failure rather than "nothing there" stopped it); 1 for help
// and version; 4 with a message when standard input ends or fails before a
// word could be read (nothing then runs).
std::int16_t run_command(Command command, const ArgumentVector& vector, std::size_t taken);

}  // namespace quillbox::cli
