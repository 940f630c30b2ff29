// The stream number by which the platform module's stream calls reach a
// file open on a C runtime descriptor. On POSIX every descriptor is a
// stream; on Windows only the three standard ones are, so there the
// standard stream given is the file while this lives.
#pragma once

#ifdef _WIN32
#include <io.h>
#endif

namespace quillbox::test {

class StreamOnFile {
 public:
#ifdef _WIN32
  StreamOnFile(int fd, int standard) : stream_(standard), saved_(_dup(standard)) {
    _dup2(fd, standard);
  }
  ~StreamOnFile() {
    if (saved_ < 0) return;
    _dup2(saved_, stream_);
    _close(saved_);
  }
#else
  StreamOnFile(int fd, [[maybe_unused]] int standard) : stream_(fd) {}
#endif
  StreamOnFile(const StreamOnFile&) = delete;
  StreamOnFile& operator=(const StreamOnFile&) = delete;

  int stream() const {
    return stream_;
  }

 private:
  int stream_;
#ifdef _WIN32
  int saved_;
#endif
};

}  // namespace quillbox::test
