#include "profile/read/section_scan.h"

#include "platform/platform.h"

namespace quillbox {

ProfileFile::ProfileFile(const char* path) {
  if (path == nullptr || *path == '\0') return;
  fd_ = platform::open_for_reading(path);
  if (fd_ < 0) return;
  if (platform::is_directory(fd_)) {
    platform::close_fd(fd_);
    fd_ = -1;
  }
}

ProfileFile::~ProfileFile() {
  if (fd_ >= 0) platform::close_fd(fd_);
}

std::size_t lines_before_bracket(std::string_view lines) {
  if (lines.empty() || lines.front() == '[') return 0;
  std::size_t from = 1;
  for (;;) {
    std::size_t bracket = lines.find('[', from);
    if (bracket == std::string_view::npos) return lines.size();
    if (lines[bracket - 1] == '\n') return bracket;
    from = bracket + 1;
  }
}

}  // namespace quillbox
