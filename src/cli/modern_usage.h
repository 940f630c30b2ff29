// The usage of each command that reads options, as `COMMAND --help` prints it.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::cli {

// The usage of the command (get, set, add, unset, comment, uncomment,
// apply), its first line naming the program by its base name; each line
// ended by the program's line end. Empty for any other command.
std::string modern_usage(std::string_view command);

}  // namespace quillbox::cli
