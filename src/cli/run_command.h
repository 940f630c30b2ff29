// The dispatch: runs the command of one row of the command table with the
// operands of the command words.
#pragma once

#include <cstdint>

#include "cli/command_table.h"
#include "cli/command_words.h"

namespace quillbox::cli {

// A command that reads options takes every word after the command word.
// Any other takes the first row.operands operands and ignores the
// others; the words hold at least as many. A value operand that begins with
// '-' is first replaced by one word read from standard input (blanks before
// it skipped), also when the command does not take it (the word is then
// read and dropped). A command that changes its profile runs with the
// signals that would end it removing its temporary file first. Result: the
// command's exit status; 4 with a message when standard input ends or
// fails before a word could be read (nothing then runs).
std::int16_t run_command(const CommandRow& row, const CommandWords& command);

}  // namespace quillbox::cli
