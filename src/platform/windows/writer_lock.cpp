// Writers of one profile take turns: each holds a mutex named after the
// profile's place while it reads, writes and replaces it.
#include "platform/windows/writer_lock.h"

#include "platform/platform.h"
#include "platform/windows/lock_name.h"
#include "platform/windows/system_calls.h"

namespace quillbox::platform {
namespace {

// The keeper's thread is small: it waits, and nothing more.
constexpr SIZE_T kKeeperStack = 64 * 1024;

// What the keeper is handed, and what it reports before it lets `decided`
// go (after that, the keeper no longer touches this).
struct KeeperStart {
  HANDLE mutex = nullptr;    // the keeper's own handle, closed by the keeper
  HANDLE release = nullptr;  // the lock's release event, closed by let_go
  HANDLE decided = nullptr;
  DWORD wait = 0;
  DWORD waited = WAIT_FAILED;
  DWORD error = ERROR_SUCCESS;
};

bool is_held(DWORD waited) {
  // An owner that ended without letting go has left the profile whole (its
  // replacement is one rename): the lock is simply taken over.
  return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

DWORD WINAPI keep(void* argument) {
  KeeperStart& start = *static_cast<KeeperStart*>(argument);
  const HANDLE mutex = start.mutex;
  const HANDLE release = start.release;
  start.waited = WaitForSingleObject(mutex, start.wait);
  start.error = GetLastError();
  const bool held = is_held(start.waited);
  SetEvent(start.decided);
  if (held) {
    WaitForSingleObject(release, INFINITE);
    ReleaseMutex(mutex);
  }
  CloseHandle(mutex);
  return 0;
}

void close_if_set(HANDLE handle) {
  if (handle != nullptr) CloseHandle(handle);
}

// Takes the mutex of that name on a keeper thread, waiting up to `wait`
// milliseconds; a lock not held on failure or when the wait ran out
// (ERROR_LOCK_VIOLATION).
HeldLock take(const std::wstring& name, DWORD wait) {
  KeeperStart start;
  start.wait = wait;
  start.mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  start.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  start.decided = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE keeper = nullptr;
  if (start.mutex != nullptr && start.release != nullptr && start.decided != nullptr) {
    keeper = CreateThread(nullptr, kKeeperStack, keep, &start, STACK_SIZE_PARAM_IS_A_RESERVATION,
                          nullptr);
  }
  if (keeper == nullptr) {
    note_failure();
    close_if_set(start.mutex);
    close_if_set(start.release);
    close_if_set(start.decided);
    return {};
  }
  // The keeper's own wait is bounded: so is this one.
  WaitForSingleObject(start.decided, INFINITE);
  CloseHandle(start.decided);
  HeldLock lock{keeper, start.release};
  if (!is_held(start.waited)) {
    note_failure(start.waited == WAIT_TIMEOUT ? ERROR_LOCK_VIOLATION : start.error);
    let_go(lock);
    return {};
  }
  return lock;
}

}  // namespace

void let_go(HeldLock& lock) {
  if (!lock.held()) return;
  SetEvent(lock.release);
  WaitForSingleObject(lock.keeper, INFINITE);
  CloseHandle(lock.keeper);
  CloseHandle(lock.release);
  lock = HeldLock{};
}

// A writer waits for its turn with the profile closed: the one whose turn it
// is can only rename over the profile while nobody holds it open. When the
// turn comes, the profile is opened again by the same path, and the caller
// finds the file that is there now (the one its predecessor put in place).
bool lock_exclusive_until(int fd, long long deadline) {
  const std::wstring name = lock_name(fd);
  if (name.empty()) return false;
  const std::wstring path = opened_path(fd);
  close_file_only(fd);
  long long left = deadline - monotonic_milliseconds();
  HeldLock lock = take(name, left <= 0 ? 0 : static_cast<DWORD>(left));
  if (!lock.held()) return false;
  attach_lock(fd, lock);
  HANDLE file = open_shared(path, GENERIC_READ | GENERIC_WRITE, true);
  if (file == INVALID_HANDLE_VALUE) return false;
  replace_file(fd, file);
  return true;
}

void release_file_before_replacing(int fd) {
  close_file_only(fd);
}

}  // namespace quillbox::platform
