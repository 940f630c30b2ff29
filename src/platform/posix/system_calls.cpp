#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/platform.h"

namespace quillbox::platform {
namespace {

int open_call(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

int openat_call(int directory, const char* path, int flags, mode_t mode) {
  return ::openat(directory, path, flags, mode);
}

int fcntl_call(int fd, int command, int argument) {
  return ::fcntl(fd, command, argument);
}

int fcntl_lock_call(int fd, int command, struct flock* lock) {
  return ::fcntl(fd, command, lock);
}

int ioctl_call(int fd, unsigned long request, void* argument) {
  return ::ioctl(fd, request, argument);
}

const SystemCalls kRealCalls = {
    open_call,       openat_call,  ::close,     ::read,      ::write,     ::lseek,    fcntl_call,
    fcntl_lock_call, ::fsync,      ::ftruncate, ::flock,     ::fstat,     ::fstatat,  ::stat,
    ::lstat,         ::renameat,   ::renameat2, ::linkat,    ::unlinkat,  ::fchmod,   ::fchown,
    ::readlink,      ::flistxattr, ::fgetxattr, ::fsetxattr, ::getrandom, ioctl_call,
};

SystemCalls current_calls = kRealCalls;

int lock_wait_milliseconds = 10000;

int open_retrying(const char* path, int flags) {
  int fd;
  do {
    fd = calls().open(path, flags, 0);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The longest pause between two tries of an open that meets a lease.
constexpr long kLongestLeasePause = 16;

// Did the open of path just fail because another process holds a lease on
// it? Only a regular file can carry one; errno stays as the open left it.
bool met_a_lease(const char* path) {
  int error = errno;
  if (error != EWOULDBLOCK && error != EAGAIN) return false;
  struct stat status;
  bool regular = calls().stat(path, &status) == 0 && S_ISREG(status.st_mode);
  errno = error;
  return regular;
}

// Opens without blocking, as open_retrying does. An open that meets a lease
// has told its holder to give it up (the kernel starts the lease's break
// even for a non-blocking open), so it is tried again after a short,
// growing pause until the holder has done so or the monotonic clock reaches
// deadline. A blocking open would wait for the kernel's own lease-break
// time instead, however long that is.
int open_waiting_out_leases(const char* path, int flags, long long deadline) {
  long pause = 1;
  for (;;) {
    int fd = open_retrying(path, flags);
    if (fd >= 0 || !met_a_lease(path)) return fd;
    long long left = deadline - monotonic_milliseconds();
    if (left <= 0) return -1;
    pause_milliseconds(left < pause ? static_cast<long>(left) : pause);
    if (pause < kLongestLeasePause) pause *= 2;
  }
}

}  // namespace

SystemCalls& calls() {
  return current_calls;
}

const SystemCalls& real_calls() {
  return kRealCalls;
}

int open_for_reading(const char* path) {
  // Opened without waiting (but for a lease), then reads wait as usual: a
  // pipe with a writer is read to its end, a FIFO without one ends at once.
  long long deadline = monotonic_milliseconds() + lock_wait_limit();
  int fd = open_waiting_out_leases(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, deadline);
  if (fd < 0) return fd;
  int flags = calls().fcntl(fd, F_GETFL, 0);
  if (flags == -1 || calls().fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    int error = errno;
    close_fd(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int open_for_update(const char* path, long long deadline) {
  return open_waiting_out_leases(path, O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, deadline);
}

ssize_t read_some(int fd, void* buffer, size_t count) {
  ssize_t got;
  do {
    got = calls().read(fd, buffer, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool write_all(int fd, const void* buffer, size_t count) {
  const char* bytes = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t put = calls().write(fd, bytes, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    count -= static_cast<size_t>(put);
  }
  return true;
}

bool rewind(int fd) {
  return calls().lseek(fd, 0, SEEK_SET) == 0;
}

namespace {

// Is it the null device, under whatever name (a chroot's, a container's)?
bool is_null_device(const struct stat& native) {
  struct stat null;
  return S_ISCHR(native.st_mode) && calls().stat("/dev/null", &null) == 0 &&
         S_ISCHR(null.st_mode) && native.st_rdev == null.st_rdev;
}

FileKind kind_of(const struct stat& native) {
  if (S_ISREG(native.st_mode)) return FileKind::regular;
  if (S_ISDIR(native.st_mode)) return FileKind::directory;
  const bool device = S_ISCHR(native.st_mode) || S_ISBLK(native.st_mode);
  return device && !is_null_device(native) ? FileKind::device : FileKind::other;
}

FileStatus status_from(const struct stat& native) {
  FileStatus status;
  status.device = static_cast<std::uint64_t>(native.st_dev);
  status.file = static_cast<std::uint64_t>(native.st_ino);
  status.size = native.st_size > 0 ? static_cast<std::uint64_t>(native.st_size) : 0;
  status.kind = kind_of(native);
  return status;
}

}  // namespace

std::optional<FileStatus> status_of(int fd) {
  struct stat native;
  if (calls().fstat(fd, &native) != 0) return std::nullopt;
  return status_from(native);
}

std::optional<FileStatus> status_of_path(const char* path) {
  struct stat native;
  if (calls().stat(path, &native) != 0) return std::nullopt;
  return status_from(native);
}

bool names_a_device(const char* path) {
  std::optional<FileStatus> status = status_of_path(path);
  return status && status->kind == FileKind::device;
}

Failure last_failure() {
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      return Failure::missing;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return Failure::refused;
    case EWOULDBLOCK:
      return Failure::busy;
    default:
      return Failure::other;
  }
}

std::error_code last_error() {
  return {errno, std::generic_category()};
}

std::string error_text(std::error_code code) {
  return code.message();
}

bool exists(const char* path) {
  struct stat status;
  return calls().stat(path, &status) == 0;
}

bool close_fd(int fd) {
  return calls().close(fd) == 0;
}

bool sync(int fd) {
  int status;
  do {
    status = calls().fsync(fd);
  } while (status != 0 && errno == EINTR);
  return status == 0;
}

void pause_milliseconds(long milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

long long monotonic_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int& lock_wait_limit() {
  return lock_wait_milliseconds;
}

namespace {

// How one try for a lock ended.
enum class LockTry { taken, held, failed };

LockTry try_flock(int fd) {
  if (calls().flock(fd, LOCK_EX | LOCK_NB) == 0) return LockTry::taken;
  return errno == EWOULDBLOCK || errno == EINTR ? LockTry::held : LockTry::failed;
}

// Does a failed record lock say that the file system keeps none? Then no
// other writer can hold one there either.
bool keeps_no_record_locks(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS;
}

// A write lock on the whole file, as lockf() and fcntl() writers take it.
// It belongs to the open file, like the flock: threads of one process
// exclude each other as processes do. A kernel that does not know such
// locks (EINVAL, before Linux 3.15) gets the process's lock instead.
LockTry try_record_lock(int fd) {
  struct flock whole_file {};
  whole_file.l_type = F_WRLCK;
  whole_file.l_whence = SEEK_SET;  // from 0, with no length: however it grows
  int command = F_OFD_SETLK;
  for (;;) {
    if (calls().fcntl_lock(fd, command, &whole_file) == 0) return LockTry::taken;
    if (errno == EINVAL && command == F_OFD_SETLK) {
      command = F_SETLK;
      continue;
    }
    if (errno == EAGAIN || errno == EACCES || errno == EINTR) return LockTry::held;
    return keeps_no_record_locks(errno) ? LockTry::taken : LockTry::failed;
  }
}

// Polls one kind of lock with a growing pause, so the wait stays bounded
// without signals or threads; a wait that runs out fails with EWOULDBLOCK.
bool poll_until(LockTry (*try_lock)(int), int fd, long long deadline) {
  long pause = 1;
  for (;;) {
    LockTry got = try_lock(fd);
    if (got == LockTry::taken) return true;
    if (got == LockTry::failed) return false;
    if (monotonic_milliseconds() >= deadline) {
      errno = EWOULDBLOCK;
      return false;
    }
    pause_milliseconds(pause);
    // A short pause: a writer that has waited long must not keep losing
    // the lock to ones that have just come.
    if (pause < 2) pause *= 2;
  }
}

}  // namespace

bool lock_exclusive_until(int fd, long long deadline) {
  // The flock serialises this program's writers, the record lock those that
  // lock with lockf() or fcntl(); Linux keeps the two kinds apart.
  return poll_until(try_flock, fd, deadline) && poll_until(try_record_lock, fd, deadline);
}

void release_file_before_replacing(int) {}

bool lines_end_with_crlf() {
  return false;
}

bool random_bytes(void* buffer, std::size_t size) {
  char* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    ssize_t got = calls().getrandom(bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace quillbox::platform
