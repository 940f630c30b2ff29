// The process's exit statuses. Success is 1 and "nothing done" is 0, the
// reverse of the common convention; scripts rely on it.
#pragma once

#include <cstdint>

namespace quillbox::cli::exit_status {

inline constexpr std::int16_t nothing_done = 0;
inline constexpr std::int16_t done = 1;  // also: help shown, version shown
inline constexpr std::int16_t unknown_command = 3;
inline constexpr std::int16_t too_few_operands = 4;  // also: no value on standard input
inline constexpr std::int16_t no_response_file = 5;

}  // namespace quillbox::cli::exit_status
