#include "link_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform.h"

namespace quillbox {
namespace {

constexpr int kMostLinks = 40;

enum class Kind { link, other, unknown };

Kind kind_of(const std::string& path) {
  struct stat status;
  if (platform::calls().lstat(path.c_str(), &status) != 0) {
    return errno == ENOENT ? Kind::other : Kind::unknown;
  }
  return S_ISLNK(status.st_mode) ? Kind::link : Kind::other;
}

// The contents of the link at path, or false when it cannot be read.
bool read_link(const std::string& path, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t got = platform::calls().readlink(path.c_str(), buffer.data(), buffer.size());
    if (got < 0) return false;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(got));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::optional<std::string> follow_links(const char* path) {
  std::string current = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    Kind kind = kind_of(current);
    if (kind == Kind::other) return current;
    std::string target;
    if (kind == Kind::unknown || !read_link(current, target) || target.empty()) break;
    std::size_t slash = current.rfind('/');
    if (target.front() != '/' && slash != std::string::npos) {
      target.insert(0, current, 0, slash + 1);
    }
    current = std::move(target);
  }
  return std::nullopt;
}

}  // namespace quillbox
