// The program's commands, one function each. A function makes its one call
// to the engine with the operands it takes and gives the exit status: 1
// when the command did or found something (its result is not 0), 0 when
// not, with a message on standard error when a failure rather than
// "nothing there" stopped it; help and version give 1.
#pragma once

#include <cstdint>

#include "cli/operands.h"

namespace quillbox::cli {

// Reading: print to standard output.
std::int16_t read_command(const Operands& op);
std::int16_t read_section_command(const Operands& op);
std::int16_t list_sections_command(const Operands& op);
std::int16_t list_keys_command(const Operands& op);

// Changing one key or one section.
std::int16_t write_command(const Operands& op);
std::int16_t write_quoted_command(const Operands& op);
std::int16_t write_blind_command(const Operands& op);
std::int16_t write_comment_command(const Operands& op);
std::int16_t delete_command(const Operands& op);
std::int16_t prepend_command(const Operands& op);
std::int16_t append_command(const Operands& op);
std::int16_t delete_section_command(const Operands& op);
std::int16_t write_pair_command(const Operands& op);
std::int16_t delete_pair_command(const Operands& op);
std::int16_t comment_pair_command(const Operands& op);
std::int16_t add_to_list_command(const Operands& op);
std::int16_t remove_from_list_command(const Operands& op);
std::int16_t replace_in_list_command(const Operands& op);

// Changing the whole profile.
std::int16_t clean_up_command(const Operands& op);
std::int16_t merge_command(const Operands& op);

// The program's own: to standard error.
std::int16_t help_command(const Operands& op);
std::int16_t version_command(const Operands& op);

}  // namespace quillbox::cli
