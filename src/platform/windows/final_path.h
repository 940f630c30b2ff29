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
