// The path by which the system knows an open file or folder now, with
// links resolved as they were opened ("\\?\C:\folder\name").
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quillbox::platform {

// Empty when the system cannot tell.
std::wstring final_path(HANDLE handle);

// A system path's folder and its last part: "\\?\C:\dir\app.ini" gives
// "\\?\C:\dir" and "app.ini", and a file at the root of a drive has the
// root ("\\?\C:\") for its folder. Absent for a path that ends in "\" or
// holds none.
struct PathParts {
  std::wstring folder;
  std::wstring name;
};
std::optional<PathParts> split_path(const std::wstring& path);

// Opens a folder for use as the place of new files; -1 on failure.
int open_folder(const std::wstring& path);

// The path of the file or folder open on fd: its final path, or where the
// system cannot tell that (Wine, for long paths), the path it was opened
// by.
std::wstring file_path(int fd);

// The status of the file of that name itself, a link not followed.
struct NamedFile {
  DWORD volume = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
};
std::optional<NamedFile> named_file(const std::wstring& path);

}  // namespace quillbox::platform
