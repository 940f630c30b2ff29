// The POSIX calls behind the platform module, held in one table so that a
// test can make any of them fail.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace quillbox::platform {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int directory, const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fcntl)(int fd, int command, int argument);
  int (*fcntl_lock)(int fd, int command, struct flock* lock);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*flock)(int fd, int operation);
  int (*fstat)(int fd, struct stat* status);
  int (*fstatat)(int directory, const char* path, struct stat* status, int flags);
  int (*stat)(const char* path, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  int (*renameat)(int from_directory, const char* from, int to_directory, const char* to);
  int (*renameat2)(int from_directory, const char* from, int to_directory, const char* to,
                   unsigned flags);
  int (*linkat)(int from_directory, const char* from, int to_directory, const char* to, int flags);
  int (*unlinkat)(int directory, const char* path, int flags);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  ssize_t (*flistxattr)(int fd, char* names, size_t size);
  ssize_t (*fgetxattr)(int fd, const char* name, void* value, size_t size);
  int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
  ssize_t (*getrandom)(void* buffer, size_t size, unsigned flags);
  int (*ioctl)(int fd, unsigned long request, void* argument);
};

// The table in force; starts with the real calls.
SystemCalls& calls();

// The real calls, for a test that wants to restore them.
const SystemCalls& real_calls();

}  // namespace quillbox::platform
