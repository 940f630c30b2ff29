// Where a write really goes when the profile's path is a symbolic link.
#pragma once

#include <optional>
#include <string>

namespace quillbox {

// The path of the file that `path` names after following symbolic links
// (relative targets taken from the link's directory); `path` itself, as
// written, when it is not a link. Absent when a link cannot be read or the
// chain is too long: writing through the path would then replace the link.
std::optional<std::string> follow_links(const char* path);

}  // namespace quillbox
