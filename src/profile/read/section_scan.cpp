#include "profile/read/section_scan.h"

#include "platform/platform.h"

namespace quillbox {

ProfileFile::ProfileFile(const FileName& file) {
  const char* path = file.c_str();
  if (file.empty()) {
    missing_ = true;
    cause_ = std::make_error_code(std::errc::no_such_file_or_directory);
    return;
  }
  fd_ = platform::open_for_reading(path);
  if (fd_ < 0) {
    missing_ = platform::last_failure() == platform::Failure::missing;
    cause_ = platform::last_error();
    return;
  }
  if (platform::is_directory(fd_)) {
    platform::close_fd(fd_);
    fd_ = -1;
    cause_ = std::make_error_code(std::errc::is_a_directory);
  }
}

ProfileFile::~ProfileFile() {
  if (fd_ >= 0) platform::close_fd(fd_);
}

}  // namespace quillbox
