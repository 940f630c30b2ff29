// The bytes of a whole file, for the commands that show or try a change
// before making it.
#pragma once

#include <optional>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <string>

namespace quillbox::cli {

// Every byte of the file as stored. Error::missing when it does not exist,
// Error::unreadable when it cannot be opened or read to its end, or is a
// device (never opened).
Result<std::string> read_file_bytes(const FileName& file);

// Everything standard input holds, to its end; nullopt when a read fails.
std::optional<std::string> read_standard_input();

}  // namespace quillbox::cli
