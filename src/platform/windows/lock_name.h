// The name of the mutex through which the writers of one profile take
// turns.
#pragma once

#include <string>

namespace quillbox::platform {

// The lock's name for the profile open on fd: "Local\quillbox-lock-" and
// the identity of the profile's place as the file system knows it: the
// volume and file ID of its folder, and a hash of its name there, in
// upper case. Every spelling of the path (8.3 names, links and junctions,
// case, "/" or "\", with "\\?\" or "\\.\" or without) gives the same name.
// Not the file's own ID: a writer replaces the profile with a new file
// (a new ID) under the same name, and the writers that wait meanwhile
// must meet the next one at the same lock. Empty on failure.
std::wstring lock_name(int fd);

}  // namespace quillbox::platform
