#include "platform/windows/final_path.h"

#include "platform/windows/system_calls.h"

namespace quillbox::platform {

std::wstring final_path(HANDLE handle) {
  // Room for the longest path at once: some systems answer a buffer that is
  // too small with a failure rather than with the size needed.
  constexpr DWORD kLongestPath = 32768;
  std::wstring path(kLongestPath, L'\0');
  DWORD size = calls().GetFinalPathNameByHandleW(handle, path.data(), kLongestPath,
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (size == 0 || size >= kLongestPath) {
    note_failure();
    return {};
  }
  path.resize(size);
  return path;
}

std::optional<PathParts> split_path(const std::wstring& path) {
  std::size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos || slash + 1 == path.size()) return std::nullopt;
  PathParts parts{path.substr(0, slash), path.substr(slash + 1)};
  // The root of a drive is "C:\", not "C:".
  if (!parts.folder.empty() && parts.folder.back() == L':') parts.folder += L'\\';
  return parts;
}

int open_folder(const std::wstring& path) {
  HANDLE handle = calls().CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    note_failure();
    return -1;
  }
  return descriptor_for(handle, path);
}

std::wstring file_path(int fd) {
  std::wstring path = final_path(handle_of(fd));
  return path.empty() ? opened_path(fd) : path;
}

std::optional<NamedFile> named_file(const std::wstring& path) {
  HANDLE handle = calls().CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    note_failure();
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION information;
  bool known = calls().GetFileInformationByHandle(handle, &information);
  if (!known) note_failure();
  CloseHandle(handle);
  if (!known) return std::nullopt;
  NamedFile file;
  file.volume = information.dwVolumeSerialNumber;
  file.index =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  file.size =
      (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  return file;
}

}  // namespace quillbox::platform
