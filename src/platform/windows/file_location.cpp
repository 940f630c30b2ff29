#include "platform/file_location.h"

#include "platform/windows/final_path.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_text.h"

namespace quillbox {
namespace {

bool is_link(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Splits a system path into its folder, opened, and its last part. A name
// that UTF-8 cannot carry (an unpaired surrogate) has no location: the
// engine would give it back as another name.
std::optional<FileLocation> open_parent(const std::wstring& path) {
  std::optional<platform::PathParts> parts = platform::split_path(path);
  if (!parts) return std::nullopt;
  std::optional<std::string> name = platform::exact_utf8_from_wide(parts->name);
  if (!name) return std::nullopt;
  int fd = platform::open_folder(parts->folder);
  if (fd < 0) return std::nullopt;
  return FileLocation{platform::FileDescriptor(fd), std::move(*name)};
}

}  // namespace

bool still_holds(const FileLocation& location, const platform::FileStatus& status) {
  std::wstring folder = platform::file_path(location.directory.get());
  if (folder.empty()) return false;
  std::optional<platform::NamedFile> named =
      platform::named_file(platform::joined(folder, location.name));
  return named && named->volume == status.device && named->index == status.file;
}

bool directory_lets_names_change(const FileLocation&) {
  // A folder has no attribute that keeps its names as they are (its
  // read-only attribute means nothing to the system).
  return true;
}

std::optional<FileLocation> locate_open_file(int fd, const platform::FileStatus& status,
                                             const char*) {
  std::wstring path = platform::final_path(platform::handle_of(fd));
  if (path.empty()) {
    // Without the system's word the path is taken as it stands, but only
    // when no link is in its last step.
    path = platform::opened_path(fd);
    if (path.empty() || is_link(path)) return std::nullopt;
  }
  std::optional<FileLocation> location = open_parent(path);
  if (!location || !still_holds(*location, status)) return std::nullopt;
  return location;
}

std::optional<FileLocation> locate_new_file(const char* path) {
  std::wstring name = platform::system_path(path == nullptr ? "" : path);
  if (name.empty() || is_link(name)) return std::nullopt;
  return open_parent(name);
}

}  // namespace quillbox
