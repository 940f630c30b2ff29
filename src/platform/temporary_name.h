// The name of a private temporary file beside a profile.
#pragma once

#include <string>

namespace quillbox {

// ".quillbox-" and 16 random hexadecimal digits: short enough for any
// directory, and no other process can guess it. False when the system
// gives no random bits.
bool random_temporary_name(std::string& name);

}  // namespace quillbox
