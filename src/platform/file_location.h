// Where a profile lives: the directory that holds it, open, and its name
// there. Every change to the profile is made relative to that directory, so
// that a rename elsewhere on the way cannot redirect it.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace quillbox {

struct FileLocation {
  platform::FileDescriptor directory;
  std::string name;
};

// The real directory and name of the file open on fd (status: its status),
// taken from the open file itself, so that symbolic links count exactly as
// the kernel followed them for this process. Absent when it cannot be
// found, or when that name no longer holds the file.
std::optional<FileLocation> locate_open_file(int fd, const platform::FileStatus& status,
                                             const char* path);

// The directory that would hold a new file at path, and its name there.
// Absent when the directory cannot be opened, or path names a symbolic link:
// a new profile is never created through one.
std::optional<FileLocation> locate_new_file(const char* path);

// Does the location's name still hold the file whose status is `status`?
bool still_holds(const FileLocation& location, const platform::FileStatus& status);

// May names in the location's directory be replaced and removed? False when
// the directory is append-only or immutable: no replacement could finish
// there, and a private file made there could not go again. True where the
// file system keeps no such attributes or they cannot be read.
bool directory_lets_names_change(const FileLocation& location);

}  // namespace quillbox
