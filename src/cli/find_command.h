// The command lookup: from the command word to the operation that runs.
#pragma once

#include <cstdint>

#include "cli/argument_vector.h"

namespace quillbox::cli {

inline constexpr std::int16_t kCommandRows = 25;

// Looks the command word up in the first `rows` rows of the command table,
// checks the operand count and runs the command. Result: the exit status;
// 3 (no row matches) and 4 (too few operands) come with a message on
// standard error, which shows the word as escape_controls() does. `read`
// with file and section only runs `read_section`.
std::int16_t find_command(const ArgumentVector& vector, std::int16_t rows);

}  // namespace quillbox::cli
