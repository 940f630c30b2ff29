#include "platform/windows/held_file.h"

#include "platform/windows/system_calls.h"

namespace quillbox::platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

constexpr DWORD kChanging = GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE;

// Opens the file for `access` with all sharing: ERROR_SUCCESS when that
// works now, otherwise the error.
DWORD try_open(const std::wstring& path, DWORD access) {
  HANDLE file = calls().CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return ERROR_SUCCESS;
}

Refusal denial_of(const std::wstring& path, DWORD access) {
  // A file being deleted has no attributes to give.
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Refusal::held;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Refusal::for_good;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 && (access & kChanging) != 0) {
    return Refusal::for_good;
  }
  DWORD again = try_open(path, access);
  // Granted now, or refused for want of sharing: a holder refused it.
  if (again == ERROR_SUCCESS || again == ERROR_SHARING_VIOLATION) return Refusal::held;
  if (again != ERROR_ACCESS_DENIED) return Refusal::held;
  // Still denied. A pending deletion refuses every open; the access list
  // lets the attributes be read.
  return try_open(path, FILE_READ_ATTRIBUTES) == ERROR_SUCCESS ? Refusal::for_good : Refusal::held;
}

}  // namespace

Refusal refusal_of(DWORD error, const std::wstring& path, DWORD access) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Refusal::held;
    case ERROR_ACCESS_DENIED:
      return denial_of(path, access);
    default:
      return Refusal::for_good;
  }
}

}  // namespace quillbox::platform
