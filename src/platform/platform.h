// The engine's only door to the operating system: the POSIX calls it makes,
// held in one table so that a test can make any of them fail.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quillbox::platform {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int directory, const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fcntl)(int fd, int command, int argument);
  int (*fsync)(int fd);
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
};

// The table in force; starts with the real calls.
SystemCalls& calls();

// The real calls, for a test that wants to restore them.
const SystemCalls& real_calls();

// Owns one open file descriptor and closes it at the end of scope.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  int release();
  // Closes now; false when the close reported an error.
  bool close();

 private:
  int fd_ = -1;
};

// Opens path read-only, retrying on EINTR; -1 on failure. Never waits: a
// FIFO without a writer opens at once and reads as empty.
int open_for_reading(const char* path);

// Opens path for reading and writing without waiting and without making it
// the controlling terminal, retrying on EINTR; -1 on failure. Refused
// (EACCES, EPERM, EROFS) when this process may not write the file.
int open_for_update(const char* path);

// Reads up to count bytes, retrying on EINTR; -1 on failure, 0 at the end.
ssize_t read_some(int fd, void* buffer, size_t count);

// Writes all count bytes, retrying on EINTR and short writes; false on failure.
bool write_all(int fd, const void* buffer, size_t count);

// Moves the file position back to the start; false on failure.
bool rewind(int fd);

// Is the file open on fd a directory? False also when that cannot be told.
bool is_directory(int fd);

enum class FileKind { regular, directory, other };

// Which file a name or an open file is, and of what kind.
struct FileStatus {
  std::uint64_t device = 0;
  std::uint64_t file = 0;  // the file's number on its device
  FileKind kind = FileKind::other;

  bool same_file(const FileStatus& other) const {
    return device == other.device && file == other.file;
  }
};

// The status of the file open on fd; absent when it cannot be had.
std::optional<FileStatus> status_of(int fd);

// The status of the file that path names (links followed); absent when it
// cannot be had (last_failure() tells why).
std::optional<FileStatus> status_of_path(const char* path);

// Why the last call of this module failed, in the terms callers decide by.
enum class Failure {
  missing,  // no such file, or a directory on the way is missing
  refused,  // not allowed: permissions, a read-only file system, a directory
  busy,     // another process holds it (a lock)
  other,    // anything else: an I/O error, no space, ...
};
Failure last_failure();

// Does a file (of any kind) of that name exist?
bool exists(const char* path);

// Closes fd, retrying nothing (a second close could hit another file);
// false on failure.
bool close_fd(int fd);

// Flushes fd to storage, retrying on EINTR; false on failure.
bool sync(int fd);

// Milliseconds of a clock that never goes back.
long long monotonic_milliseconds();

// Takes an exclusive advisory lock on fd, waiting for it until the
// monotonic clock reaches deadline; false when the wait ran out or the call
// failed.
bool lock_exclusive_until(int fd, long long deadline);

// The bound of a writer's wait for its lock; 10,000 ms unless a test
// changes it.
int& lock_wait_limit();

// Gives the file open on fd the permissions that a new file of this
// process gets (from its umask); false on failure.
bool give_new_file_mode(int fd);

// Fills size bytes with random bits; false when the system cannot.
bool random_bytes(void* buffer, std::size_t size);

}  // namespace quillbox::platform
