// The command lookup: from the command word to the row of the command
// table that runs.
#pragma once

#include <cstdint>

#include "cli/command_words.h"

namespace quillbox::cli {

// Looks the command word up in the command table, checks the operand count
// and runs the command. Result: the exit status; 3 (no row matches) and 4
// (too few operands) come with a message on standard error, which shows the
// word as escape_controls() does. `read` with file and section only runs
// `read_section`.
std::int16_t find_command(const CommandWords& command);

}  // namespace quillbox::cli
