// The commands that read options before their operands and give the common
// exit statuses (see command_status.h), one function each: each reads its
// words, then makes its one call to the engine, in the modern syntax.
#pragma once

#include <cstdint>

#include "cli/operands.h"

namespace quillbox::cli {

std::int16_t get_command(const Operands& op);
std::int16_t set_command(const Operands& op);
std::int16_t add_command(const Operands& op);
std::int16_t unset_command(const Operands& op);
std::int16_t comment_command(const Operands& op);
std::int16_t uncomment_command(const Operands& op);
std::int16_t apply_command(const Operands& op);

}  // namespace quillbox::cli
