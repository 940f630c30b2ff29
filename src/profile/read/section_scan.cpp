#include "profile/read/section_scan.h"

#include <sys/stat.h>

#include "platform/platform.h"
#include "profile/line_syntax.h"

namespace quillbox {

ProfileFile::ProfileFile(const char* path) {
  if (path == nullptr || *path == '\0') return;
  fd_ = platform::open_for_reading(path);
  if (fd_ < 0) return;
  struct stat status;
  if (platform::calls().fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
    platform::calls().close(fd_);
    fd_ = -1;
  }
}

ProfileFile::~ProfileFile() {
  if (fd_ >= 0) platform::calls().close(fd_);
}

namespace {

// Length of the whole lines at the start of `lines` that do not begin with
// "[": one scan of the block for "[" at a line start, not a call per line.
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

}  // namespace

bool find_section(LineReader& reader, std::string_view section) {
  std::string_view line;
  for (;;) {
    // Only a section header line can open a section; its first byte says so.
    reader.skip_buffered(lines_before_bracket(reader.buffered_lines()));
    if (!reader.next(line)) return false;
    if (!line.empty() && line.front() == '[' && header_opens(line, section)) return true;
  }
}

bool next_key_line(LineReader& reader, std::string_view& line) {
  while (reader.next(line)) {
    switch (classify_line(line)) {
      case LineClass::section_header:
        return false;
      case LineClass::key:
        return true;
      case LineClass::comment:
      case LineClass::other:
        break;
    }
  }
  return false;
}

}  // namespace quillbox
