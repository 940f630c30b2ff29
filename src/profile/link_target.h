// Where a write really goes when the profile's path is a symbolic link.
#pragma once

#include <string>

namespace quillbox {

// The path of the file that `path` names after following symbolic links
// (relative targets taken from the link's directory); `path` itself, as
// written, when it is not a link. A link chain that is too long or that
// cannot be read leaves the last path reached.
std::string follow_links(const char* path);

}  // namespace quillbox
