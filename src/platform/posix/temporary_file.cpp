#include "platform/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/access_carry_over.h"
#include "platform/posix/system_calls.h"
#include "platform/temporary_name.h"

namespace quillbox {
namespace {

constexpr int kMostNameTries = 100;
constexpr std::size_t kCopyBlock = 1024 * 1024;

std::string descriptor_path(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

bool is_no_link_error(int error) {
  return error != EEXIST;
}

// The mode asked of the kernel, which takes the umask or the directory's
// default ACL from it.
mode_t creation_mode(NewFileAccess access) {
  return access == NewFileAccess::as_new_file ? 0666 : 0600;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  fd_.close();
  forget_name();
}

void TemporaryFile::forget_name() {
  if (name_.empty()) return;
  platform::calls().unlinkat(directory_, name_.c_str(), 0);
  record_.forget();
  name_.clear();
}

bool TemporaryFile::create_in(int directory, NewFileAccess access, long long deadline) {
  directory_ = directory;
  access_ = access;
  deadline_ = deadline;
  int fd = platform::calls().openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC,
                                    creation_mode(access_));
  if (fd >= 0) {
    fd_ = platform::FileDescriptor(fd);
    return true;
  }
  return create_named();
}

bool TemporaryFile::create_named() {
  for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
    std::string name;
    if (!random_temporary_name(name)) return false;
    // Recorded first: a signal may come the moment the file exists.
    if (!recorded(name, platform::Hold::write)) return false;
    int fd = platform::calls().openat(directory_, name.c_str(),
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                      creation_mode(access_));
    if (fd < 0) {
      const int error = errno;
      record_.forget();
      if (error == EEXIST) continue;
      return false;
    }
    fd_ = platform::FileDescriptor(fd);
    name_ = name;
    return kept_recorded();
  }
  return false;
}

// An unnamed file gets a random name by a hard link; where links cannot be
// made, its bytes and access go to a named file instead.
TemporaryFile::Naming TemporaryFile::give_name() {
  std::string origin = descriptor_path(fd_.get());
  for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
    std::string name;
    if (!random_temporary_name(name)) return Naming::failed;
    if (!recorded(name, platform::Hold::moment)) return Naming::failed;
    if (platform::calls().linkat(AT_FDCWD, origin.c_str(), directory_, name.c_str(),
                                 AT_SYMLINK_FOLLOW) == 0) {
      name_ = name;
      return kept_recorded() ? Naming::linked : Naming::failed;
    }
    const int error = errno;
    record_.forget();
    if (is_no_link_error(error)) return copy_into_named() ? Naming::copied : Naming::failed;
  }
  return Naming::failed;
}

// Closes the file's descriptor, which reports what its close has to report,
// while a second one keeps the file open; false on failure.
bool TemporaryFile::close_keeping_open() {
  int second = platform::calls().fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0);
  if (second < 0) return false;
  platform::FileDescriptor kept(second);
  if (!fd_.close()) return false;
  fd_ = std::move(kept);
  return true;
}

bool TemporaryFile::copy_into_named() {
  platform::FileDescriptor unnamed = std::move(fd_);
  if (!create_named() || !platform::rewind(unnamed.get())) return false;
  std::string block(kCopyBlock, '\0');
  for (;;) {
    ssize_t got = platform::read_some(unnamed.get(), block.data(), block.size());
    if (got < 0) return false;
    if (got == 0) break;
    if (!platform::write_all(fd_.get(), block.data(), static_cast<std::size_t>(got))) return false;
  }
  return carry_over_access(unnamed.get(), fd_.get()).outcome == CarriedAccess::Outcome::carried &&
         platform::sync(fd_.get());
}

Placement TemporaryFile::replace(const std::string& name, long long) {
  // A close can be the first to report that the bytes did not reach the
  // disk. A file without a name is closed before it gets one, and a second
  // descriptor keeps it open for the link: its name and the rename then
  // follow each other at once, so that a process killed between them is
  // next to impossible. A file that has its own name is closed as it is.
  if (name_.empty()) {
    if (!close_keeping_open()) return Placement::failed;
    Naming naming = give_name();
    if (naming == Naming::failed) return Placement::failed;
    if (naming == Naming::copied && !fd_.close()) return Placement::failed;
  } else if (!fd_.close()) {
    return Placement::failed;
  }
  if (platform::calls().renameat(directory_, name_.c_str(), directory_, name.c_str()) != 0) {
    return failed_placement();
  }
  record_.forget();
  name_.clear();
  // The second descriptor: the first one's close told all there was to tell.
  fd_.close();
  return Placement::placed;
}

bool TemporaryFile::recorded(const std::string& name, platform::Hold hold) {
  platform::Recording recording = record_.record(directory_, name, hold, deadline_);
  if (recording == platform::Recording::recorded) return true;
  refusal_ = platform::reason_of(recording);
  return false;
}

// A clean-up that came while the file was being made may have found no file
// yet: the file goes again, and so does the write.
bool TemporaryFile::kept_recorded() {
  if (record_.created()) return true;
  forget_name();
  refusal_ = platform::reason_of(platform::Recording::ending);
  return false;
}

// A file that a clean-up removed fails to be placed for that reason, not for
// the system's words about a missing file.
Placement TemporaryFile::failed_placement() {
  if (record_.taken_away()) refusal_ = platform::reason_of(platform::Recording::ending);
  return Placement::failed;
}

Placement TemporaryFile::place_new(const std::string& name, long long deadline) {
  if (name_.empty()) {
    std::string origin = descriptor_path(fd_.get());
    if (platform::calls().linkat(AT_FDCWD, origin.c_str(), directory_, name.c_str(),
                                 AT_SYMLINK_FOLLOW) == 0) {
      return Placement::placed;
    }
    if (errno == EEXIST) return Placement::name_taken;
    if (give_name() == Naming::failed) return Placement::failed;
  }
  if (platform::calls().renameat2(directory_, name_.c_str(), directory_, name.c_str(),
                                  RENAME_NOREPLACE) == 0) {
    record_.forget();
    name_.clear();
    return Placement::placed;
  }
  if (errno == EEXIST) return Placement::name_taken;
  if (record_.taken_away()) return failed_placement();
  if (platform::calls().linkat(directory_, name_.c_str(), directory_, name.c_str(), 0) == 0) {
    forget_name();
    return Placement::placed;
  }
  if (errno == EEXIST) return Placement::name_taken;
  return place_by_placeholder(name, deadline);
}

// Without hard links or an exclusive rename: an empty file takes the name
// exclusively, and the new contents are renamed over it once it is locked
// and still there (another writer may have replaced it meanwhile).
Placement TemporaryFile::place_by_placeholder(const std::string& name, long long deadline) {
  // Opened for writing: a write lock needs that.
  int fd = platform::calls().openat(directory_, name.c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                    creation_mode(access_));
  if (fd < 0) return errno == EEXIST ? Placement::name_taken : Placement::failed;
  platform::FileDescriptor placeholder(fd);
  struct stat held_status;
  struct stat named_status;
  if (platform::calls().fstat(placeholder.get(), &held_status) != 0) return Placement::failed;
  auto still_placeholder = [&] {
    return platform::calls().fstatat(directory_, name.c_str(), &named_status,
                                     AT_SYMLINK_NOFOLLOW) == 0 &&
           named_status.st_dev == held_status.st_dev && named_status.st_ino == held_status.st_ino &&
           named_status.st_size == 0;
  };
  // Another writer that holds the lock owns the name now.
  if (!platform::lock_exclusive_until(placeholder.get(), deadline)) return Placement::failed;
  if (!still_placeholder()) return Placement::name_taken;
  Placement placement = replace(name, deadline);
  // Nothing may stay behind but the new profile: an empty placeholder that
  // was not replaced goes again, while it is still locked.
  if (placement != Placement::placed) platform::calls().unlinkat(directory_, name.c_str(), 0);
  return placement;
}

}  // namespace quillbox
