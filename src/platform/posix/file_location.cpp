#include "platform/file_location.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/posix/system_calls.h"

namespace quillbox {
namespace {

// The path that an open file has now, as the kernel knows it; false where
// the system does not tell (no /proc).
bool path_of_open_file(int fd, std::string& path) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::vector<char> buffer(512);
  for (;;) {
    ssize_t got = platform::calls().readlink(link.c_str(), buffer.data(), buffer.size());
    if (got < 0) return false;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      path.assign(buffer.data(), static_cast<std::size_t>(got));
      return !path.empty() && path.front() == '/';
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool is_symbolic_link(const char* path) {
  struct stat status;
  return platform::calls().lstat(path, &status) == 0 && S_ISLNK(status.st_mode);
}

int open_directory(const char* path, int access) {
  int fd;
  do {
    fd = platform::calls().open(path, access | O_DIRECTORY | O_CLOEXEC, 0);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Splits path into its directory, opened, and its last component.
std::optional<FileLocation> open_parent(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string_view::npos ? std::string(".")
                          : slash == 0                    ? std::string("/")
                                                          : std::string(path.substr(0, slash));
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  int fd = open_directory(directory.c_str(), O_RDONLY);
  // A directory that may be written but not listed is still the profile's
  // home; it is then used by path alone (and cannot be synced).
  if (fd < 0 && errno == EACCES) fd = open_directory(directory.c_str(), O_PATH);
  if (fd < 0) return std::nullopt;
  return FileLocation{platform::FileDescriptor(fd), std::move(name)};
}

}  // namespace

bool still_holds(const FileLocation& location, const platform::FileStatus& status) {
  struct stat named;
  return platform::calls().fstatat(location.directory.get(), location.name.c_str(), &named,
                                   AT_SYMLINK_NOFOLLOW) == 0 &&
         static_cast<std::uint64_t>(named.st_dev) == status.device &&
         static_cast<std::uint64_t>(named.st_ino) == status.file;
}

bool directory_lets_names_change(const FileLocation& location) {
  // A directory opened by its path alone (EBADF), or a file system without
  // these flags (ENOTTY, EOPNOTSUPP, EINVAL...), tells nothing; neither does
  // a failing read of them: the replacement then finds out for itself.
  int flags = 0;
  if (platform::calls().ioctl(location.directory.get(), FS_IOC_GETFLAGS, &flags) != 0) return true;
  return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) == 0;
}

std::optional<FileLocation> locate_open_file(int fd, const platform::FileStatus& status,
                                             const char* path) {
  std::string real_path;
  if (!path_of_open_file(fd, real_path)) {
    // Without the kernel's word the path is taken as it stands, but only
    // when no link is in its last step.
    if (is_symbolic_link(path)) return std::nullopt;
    real_path = path;
  }
  std::optional<FileLocation> location = open_parent(real_path);
  if (!location || !still_holds(*location, status)) return std::nullopt;
  return location;
}

std::optional<FileLocation> locate_new_file(const char* path) {
  if (is_symbolic_link(path)) return std::nullopt;
  return open_parent(path);
}

}  // namespace quillbox
