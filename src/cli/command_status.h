// The exit statuses of the commands that read options (get, set, add,
// unset, comment, uncomment, apply), in the common convention, and the one
// line on standard error that every status from 2 on writes.
#pragma once

#include <cstdint>
#include <quillbox/result.hpp>
#include <string_view>

namespace quillbox::cli::command_status {

inline constexpr std::int16_t done = 0;  // also when nothing needed changing
inline constexpr std::int16_t not_found = 1;
inline constexpr std::int16_t wrong_use = 2;
inline constexpr std::int16_t cannot_read = 3;
inline constexpr std::int16_t cannot_write = 4;

// Writes "<name> : <message>" and a line end to standard error and gives
// the status.
std::int16_t report(std::int16_t status, std::string_view message);

// Writes the text to standard output: done, or cannot_write after a
// message when standard output does not take it all.
std::int16_t print(std::string_view text);

// The status of a failure of the engine, reported: missing (a profile that
// was not to be created) gives not_found and writes nothing; unreadable
// cannot_read; refused, locked, io and out of memory cannot_write.
std::int16_t report_failure(const Failure& failure);

}  // namespace quillbox::cli::command_status
