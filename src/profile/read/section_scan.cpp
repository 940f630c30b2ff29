#include "profile/read/section_scan.h"

#include <optional>

#include "platform/platform.h"
#include "profile/core/failure.h"

namespace quillbox {
namespace {

constexpr std::string_view kDeviceReason = "not a regular file";

}  // namespace

ProfileFile::ProfileFile(const FileName& file) {
  const char* path = file.c_str();
  if (file.empty()) {
    missing_ = true;
    cause_ = std::make_error_code(std::errc::no_such_file_or_directory);
    return;
  }
  if (platform::names_a_device(path)) {
    refusal_ = kDeviceReason;
    return;
  }
  fd_ = platform::open_for_reading(path);
  if (fd_ < 0) {
    missing_ = platform::last_failure() == platform::Failure::missing;
    cause_ = platform::last_error();
    return;
  }
  // The kind of the file opened, which is not always the one looked at.
  const std::optional<platform::FileStatus> status = platform::status_of(fd_);
  if (status && status->kind == platform::FileKind::directory) {
    close();
    cause_ = std::make_error_code(std::errc::is_a_directory);
  } else if (status && status->kind == platform::FileKind::device) {
    close();
    refusal_ = kDeviceReason;
  }
}

ProfileFile::~ProfileFile() {
  close();
}

void ProfileFile::close() {
  if (fd_ >= 0) platform::close_fd(fd_);
  fd_ = -1;
}

Failure ProfileFile::failure(const FileName& file) const {
  const Error kind = missing_ ? Error::missing : Error::unreadable;
  if (!refusal_.empty()) return failure_of(kind, Action::read, file, refusal_);
  return failure_of(kind, Action::read, file, cause_);
}

}  // namespace quillbox
