// The engine's only door to the operating system: files, locks, flushing,
// clocks and randomness, in terms every system has. Each system's unit
// (posix/, windows/) holds the calls behind them in one table, so that a
// test can make any of them fail.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace quillbox::platform {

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

// Opens path read-only, retrying on EINTR; -1 on failure. Waits for
// nothing but a lease that another process holds on a regular file (as a
// file server does for its clients), which is asked to end and waited out
// for up to lock_wait_limit() ms: a FIFO without a writer opens at once and
// reads as empty. A profile found missing is looked for once more, past
// its writers (see exists()). A device is opened as it is on POSIX systems
// (a reader asks names_a_device first); Windows refuses every device (NUL
// and the console included) with ERROR_ACCESS_DENIED.
int open_for_reading(const char* path);

// Opens path for reading and writing without making it the controlling
// terminal, retrying on EINTR; -1 on failure. Waits for nothing but a
// lease on a regular file, as open_for_reading does, until the monotonic
// clock reaches deadline (Failure::busy when it does), and for the writer
// of a profile found missing, as exists() does. Refused (EACCES, EPERM,
// EROFS) when this process may not write the file.
int open_for_update(const char* path, long long deadline);

// Reads up to count bytes, retrying on EINTR; -1 on failure, 0 at the end.
ssize_t read_some(int fd, void* buffer, size_t count);

// Writes all count bytes, retrying on EINTR and short writes; false on failure.
bool write_all(int fd, const void* buffer, size_t count);

// Moves the file position back to the start; false on failure.
bool rewind(int fd);

// A device is a character or block device other than the null device; the
// null device (which reads as empty), a FIFO and a socket are `other`. On
// Windows, whose opens refuse every device (see open_for_reading), no file
// is a `device`.
enum class FileKind { regular, directory, device, other };

// Which file a name or an open file is, of what kind, and how large.
struct FileStatus {
  std::uint64_t device = 0;
  std::uint64_t file = 0;  // the file's number on its device
  FileKind kind = FileKind::other;
  std::uint64_t size = 0;  // in bytes

  bool same_file(const FileStatus& other) const {
    return device == other.device && file == other.file;
  }
};

// The status of the file open on fd; absent when it cannot be had.
std::optional<FileStatus> status_of(int fd);

// The status of the file that path names (links followed); absent when it
// cannot be had (last_failure() tells why). Waits for no writer of a
// profile: the writer that calls it holds the profile's lock.
std::optional<FileStatus> status_of_path(const char* path);

// Does path name (links followed) a file of FileKind::device? Looked at
// before a read opens it, since opening a device can do something of its
// own. False when it cannot be told, and on Windows, whose
// open_for_reading refuses every device before any byte is read.
bool names_a_device(const char* path);

// Why the last call of this module failed, in the terms callers decide by.
enum class Failure {
  missing,  // no such file, or a directory on the way is missing
  refused,  // not allowed: permissions, a read-only file system, a directory
  busy,     // another process holds it (a lock, a lease)
  other,    // anything else: an I/O error, no space, ...
};
Failure last_failure();

// The system's code of that failure: errno on POSIX systems, the Windows
// error on Windows.
std::error_code last_error();

// The system's words for one of its codes ("Permission denied"), in UTF-8,
// without a full stop.
std::string error_text(std::error_code code);

// Does a file (of any kind) of that name exist? A writer that replaces a
// profile may leave its name missing for a moment (Windows under Wine
// links over a name in two steps): where that can be, a name found missing
// is looked for once more when the writer that holds the profile's lock
// lets go of it (waited for up to lock_wait_limit() ms), and at once where
// no writer holds or waits for the lock. The calling thread must hold no
// lock of that profile. POSIX: a replacement is one rename, so the first
// look is the answer.
bool exists(const char* path);

// Closes fd, retrying nothing (a second close could hit another file);
// false on failure.
bool close_fd(int fd);

// Flushes fd to storage, retrying on EINTR; false on failure.
bool sync(int fd);

// Milliseconds of a clock that never goes back.
long long monotonic_milliseconds();

// Waits that long, also when a signal comes meanwhile.
void pause_milliseconds(long milliseconds);

// Takes a writer's exclusive advisory lock on the file open on fd, which
// must be open for writing, waiting for it until the monotonic clock
// reaches deadline; false when the wait ran out (Failure::busy) or a call
// failed. On POSIX systems that is two locks, so that other programs'
// writers wait too: a flock and a record lock on the whole file.
bool lock_exclusive_until(int fd, long long deadline);

// Lets go of the file open on fd, which is about to be replaced, while its
// lock stays held until fd is closed. Windows cannot rename over a file
// that is open, even by the renaming process; where the lock lives on the
// open file (POSIX), the file stays open and this does nothing.
void release_file_before_replacing(int fd);

// The bound of a writer's wait for its lock; 10,000 ms unless a test
// changes it.
int& lock_wait_limit();

// Does this system end the lines of text files with CR LF (true), or with
// LF? New profiles, and profiles that show no line end yet, get it.
bool lines_end_with_crlf();

// Fills size bytes with random bits; false when the system cannot.
bool random_bytes(void* buffer, std::size_t size);

}  // namespace quillbox::platform
