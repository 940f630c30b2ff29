#include "platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace quillbox::platform {
namespace {

int open_call(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

const SystemCalls kRealCalls = {
    open_call, ::close,  ::read,   ::write, ::fsync,  ::flock,  ::fstat,    ::stat,
    ::lstat,   ::rename, ::unlink, ::link,  ::fchmod, ::fchown, ::readlink,
};

SystemCalls current_calls = kRealCalls;

int lock_wait_milliseconds = 10000;

long long monotonic_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void pause_milliseconds(long milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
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
  int fd;
  do {
    fd = calls().open(path, O_RDONLY | O_CLOEXEC, 0);
  } while (fd < 0 && errno == EINTR);
  return fd;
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

int& lock_wait_limit() {
  return lock_wait_milliseconds;
}

bool lock_exclusive(int fd) {
  // Polls a non-blocking lock with a growing pause, so the wait stays bounded
  // without signals or threads.
  long long deadline = monotonic_milliseconds() + lock_wait_milliseconds;
  long pause = 1;
  for (;;) {
    if (calls().flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (monotonic_milliseconds() >= deadline) return false;
    pause_milliseconds(pause);
    if (pause < 16) pause *= 2;
  }
}

bool sync_directory_of(const char* path) {
  std::string_view whole(path);
  std::size_t slash = whole.rfind('/');
  std::string directory(slash == std::string_view::npos ? std::string_view(".")
                                                        : whole.substr(0, slash == 0 ? 1 : slash));
  int fd = calls().open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  bool synced = sync(fd);
  return close_fd(fd) && synced;
}

}  // namespace quillbox::platform
