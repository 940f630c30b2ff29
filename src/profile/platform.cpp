#include "platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

}  // namespace quillbox::platform
