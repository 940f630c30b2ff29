// The program base name: the program's own file name without its directory,
// printed in the front end's messages and before every help page.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::cli {

// The part of path after its last backslash; without a backslash, the
// part after its last slash; with neither, the whole path. Extension and
// letter case stay as they are.
std::string_view program_name_of(std::string_view path);

// The process-wide base name, kept as messages and help pages show it
// (control characters escaped, as escape_controls() does); set once at
// start, empty until then.
void set_program_base_name(std::string_view name);
std::string_view program_base_name();

}  // namespace quillbox::cli
