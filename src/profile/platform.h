// The engine's only door to the operating system: the POSIX calls it makes,
// held in one table so that a test can make any of them fail.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace quillbox::platform {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);
  int (*flock)(int fd, int operation);
  int (*fstat)(int fd, struct stat* status);
  int (*stat)(const char* path, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*link)(const char* from, const char* to);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
};

// The table in force; starts with the real calls.
SystemCalls& calls();

// The real calls, for a test that wants to restore them.
const SystemCalls& real_calls();

// Opens path read-only; -1 on failure. Retries on EINTR.
int open_for_reading(const char* path);

// Reads up to count bytes, retrying on EINTR; -1 on failure, 0 at the end.
ssize_t read_some(int fd, void* buffer, size_t count);

// Writes all count bytes, retrying on EINTR and short writes; false on failure.
bool write_all(int fd, const void* buffer, size_t count);

// Does a file (of any kind) of that name exist?
bool exists(const char* path);

// Closes fd, retrying nothing (a second close could hit another file);
// false on failure.
bool close_fd(int fd);

// Flushes fd to storage, retrying on EINTR; false on failure.
bool sync(int fd);

// Takes an exclusive advisory lock on fd, waiting at most lock_wait_limit()
// milliseconds for it; false when the wait ran out or the call failed.
bool lock_exclusive(int fd);

// The bound of the wait in lock_exclusive; 10,000 ms unless a test changes it.
int& lock_wait_limit();

// Flushes the directory that holds path to storage (so that a rename or link
// in it survives a crash); false on failure.
bool sync_directory_of(const char* path);

}  // namespace quillbox::platform
