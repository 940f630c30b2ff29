// Writers of one profile take turns: each holds a mutex named after the
// profile while it reads, writes and replaces it.
#include <cstdint>
#include <cwchar>

#include "platform/platform.h"
#include "platform/windows/final_path.h"
#include "platform/windows/system_calls.h"

namespace quillbox::platform {
namespace {

// The lock of a profile: a mutex named after the profile's path (without
// regard to case, as the file system names it). It lives apart from the
// file, so that the writer that holds it can close the profile before it
// replaces it: Windows cannot rename over a file that is open. Null on
// failure.
HANDLE lock_for(int fd) {
  std::wstring path = file_path(fd);
  if (path.empty()) {
    note_failure();
    return nullptr;
  }
  CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  std::uint64_t hash = 14695981039346656037ULL;
  for (wchar_t c : path) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 1099511628211ULL;
  }
  wchar_t name[64];
  swprintf(name, 64, L"Local\\quillbox-lock-%016llx", static_cast<unsigned long long>(hash));
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (mutex == nullptr) note_failure();
  return mutex;
}

}  // namespace

// A writer waits for its turn with the profile closed: the one whose turn it
// is can only rename over the profile while nobody holds it open. When the
// turn comes, the profile is opened again by the same path, and the caller
// finds the file that is there now (the one its predecessor put in place).
bool lock_exclusive_until(int fd, long long deadline) {
  HANDLE mutex = lock_for(fd);
  if (mutex == nullptr) return false;
  const std::wstring path = opened_path(fd);
  close_file_only(fd);
  long long left = deadline - monotonic_milliseconds();
  DWORD wait = left <= 0 ? 0 : static_cast<DWORD>(left);
  // An owner that ended without letting go has left the profile whole (its
  // replacement is one rename): the lock is simply taken over.
  DWORD waited = WaitForSingleObject(mutex, wait);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    note_failure(waited == WAIT_TIMEOUT ? ERROR_LOCK_VIOLATION : GetLastError());
    CloseHandle(mutex);
    return false;
  }
  attach_lock(fd, mutex);
  HANDLE file = open_shared(path, GENERIC_READ | GENERIC_WRITE, true);
  if (file == INVALID_HANDLE_VALUE) return false;
  replace_file(fd, file);
  return true;
}

void release_file_before_replacing(int fd) {
  close_file_only(fd);
}

}  // namespace quillbox::platform
