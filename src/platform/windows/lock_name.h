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

// The lock's name for the profile at the system path `path`, which need
// not be there: its folder's identity as lock_name(fd) takes it, and its
// last part as the path gives it, in upper case. A file that is not there
// has no long name to be found: spelled by its 8.3 short name, it gives
// another lock's name. Empty on failure.
std::wstring lock_name_of_path(const std::wstring& path);

}  // namespace quillbox::platform
