#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "line_reader.h"
#include "line_writer.h"
#include "platform.h"
#include "safe_replacement.h"

namespace quillbox {
namespace {

constexpr int kMostNameTries = 100;

// Opens a new file of a name that no other process uses, beside path. The
// name is the profile's own followed by a suffix; where that is too long for
// the file system (a profile name near the longest allowed), a short hidden
// name in the same directory.
int open_private_file(const std::string& path, std::string& name) {
  static unsigned counter = 0;
  std::string stem = path;
  for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
    name = stem + ".new" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = platform::calls().open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno == ENAMETOOLONG && stem == path) {
      stem = path.substr(0, path.rfind('/') + 1);
      continue;
    }
    if (errno != EEXIST) return fd;
  }
  return -1;
}

// Runs the pass over an empty input into fd and flushes it to storage.
bool write_contents(int fd, const ProfilePass& pass, std::int16_t& result) {
  LineReader nothing(-1);
  LineWriter output(fd);
  bool ok = true;
  result = pass(nothing, output, ok);
  return ok && output.flush() && platform::sync(fd);
}

}  // namespace

Creation create_profile(const std::string& path, const ProfilePass& pass, std::int16_t& result) {
  std::string name;
  int fd = open_private_file(path, name);
  if (fd < 0) return Creation::failed;
  bool written = write_contents(fd, pass, result);
  bool closed = platform::close_fd(fd);
  if (!written || !closed) {
    platform::calls().unlink(name.c_str());
    return Creation::failed;
  }
  int linked = platform::calls().link(name.c_str(), path.c_str());
  int link_error = errno;
  platform::calls().unlink(name.c_str());
  if (linked != 0) return link_error == EEXIST ? Creation::name_taken : Creation::failed;
  platform::sync_directory_of(path.c_str());
  return Creation::created;
}

}  // namespace quillbox
