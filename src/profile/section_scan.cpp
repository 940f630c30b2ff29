#include "section_scan.h"

#include <sys/stat.h>

#include "line_syntax.h"
#include "platform.h"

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

bool find_section(LineReader& reader, std::string_view section) {
  std::string_view line;
  while (reader.next(line)) {
    // Only a section header line can open a section; its first byte says so.
    if (!line.empty() && line.front() == '[' && header_opens(line, section)) return true;
  }
  return false;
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
