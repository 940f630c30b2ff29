// Lines of `name='value'` that a POSIX shell can eval.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::cli {

// The shell variable name for a key: each byte that a name cannot hold
// (anything but A-Z, a-z, 0-9 and "_") becomes "_", and a name that begins
// with a digit, or is empty, gets "_" in front.
std::string shell_name(std::string_view key);

// The text in single quotes, each quote in it written as '\'' : every byte
// but NUL reaches the shell as it is, $, backslash and ` included.
std::string shell_quoted(std::string_view text);

}  // namespace quillbox::cli
