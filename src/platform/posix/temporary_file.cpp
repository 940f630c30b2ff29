#include "platform/temporary_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/access_carry_over.h"
#include "platform/posix/system_calls.h"
#include "platform/temporary_name.h"

namespace quillbox {
namespace {

constexpr int kMostNameTries = 100;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr std::size_t kCopyBlock = 1024 * 1024;

// The named temporary file that a terminating signal must remove. The
// engine is single-threaded: there is at most one.
struct PendingRemoval {
  volatile sig_atomic_t armed = 0;
  int directory = -1;
  char name[32] = {};
  struct sigaction previous[std::size(kCleanupSignals)];
};

PendingRemoval pending;

void remove_and_end(int signal_number) {
  if (pending.armed) ::unlinkat(pending.directory, pending.name, 0);
  pending.armed = 0;
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Holds the cleanup signals back while the record and the file's name are
// made to agree.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int number : kCleanupSignals) sigaddset(&held, number);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

void arm_removal(int directory, const std::string& name) {
  pending.directory = directory;
  std::snprintf(pending.name, sizeof pending.name, "%s", name.c_str());
  struct sigaction action = {};
  action.sa_handler = remove_and_end;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
    sigaction(kCleanupSignals[i], &action, &pending.previous[i]);
  }
  pending.armed = 1;
}

void disarm_removal() {
  if (!pending.armed) return;
  pending.armed = 0;
  for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
    sigaction(kCleanupSignals[i], &pending.previous[i], nullptr);
  }
}

std::string descriptor_path(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

bool is_no_link_error(int error) {
  return error != EEXIST;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  fd_.close();
  forget_name();
}

void TemporaryFile::forget_name() {
  if (name_.empty()) return;
  SignalsHeld held;
  platform::calls().unlinkat(directory_, name_.c_str(), 0);
  disarm_removal();
  name_.clear();
}

bool TemporaryFile::create_in(int directory) {
  directory_ = directory;
  int fd = platform::calls().openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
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
    SignalsHeld held;
    int fd = platform::calls().openat(directory_, name.c_str(),
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    fd_ = platform::FileDescriptor(fd);
    name_ = name;
    arm_removal(directory_, name_);
    return true;
  }
  return false;
}

// An unnamed file gets a random name by a hard link; where links cannot be
// made, its bytes and access go to a named file instead.
bool TemporaryFile::give_name() {
  if (!name_.empty()) return true;
  std::string origin = descriptor_path(fd_.get());
  for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
    std::string name;
    if (!random_temporary_name(name)) return false;
    SignalsHeld held;
    if (platform::calls().linkat(AT_FDCWD, origin.c_str(), directory_, name.c_str(),
                                 AT_SYMLINK_FOLLOW) == 0) {
      name_ = name;
      arm_removal(directory_, name_);
      return true;
    }
    if (is_no_link_error(errno)) return copy_into_named();
  }
  return false;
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
  return carry_over_access(unnamed.get(), fd_.get()) && platform::sync(fd_.get());
}

Placement TemporaryFile::replace(const std::string& name, long long) {
  // A close can be the first to report that the bytes did not reach the disk.
  if (!give_name() || !fd_.close()) return Placement::failed;
  SignalsHeld held;
  if (platform::calls().renameat(directory_, name_.c_str(), directory_, name.c_str()) != 0) {
    return Placement::failed;
  }
  disarm_removal();
  name_.clear();
  return Placement::placed;
}

Placement TemporaryFile::place_new(const std::string& name, long long deadline) {
  if (name_.empty()) {
    std::string origin = descriptor_path(fd_.get());
    if (platform::calls().linkat(AT_FDCWD, origin.c_str(), directory_, name.c_str(),
                                 AT_SYMLINK_FOLLOW) == 0) {
      return Placement::placed;
    }
    if (errno == EEXIST) return Placement::name_taken;
    if (!give_name()) return Placement::failed;
  }
  {
    SignalsHeld held;
    if (platform::calls().renameat2(directory_, name_.c_str(), directory_, name.c_str(),
                                    RENAME_NOREPLACE) == 0) {
      disarm_removal();
      name_.clear();
      return Placement::placed;
    }
  }
  if (errno == EEXIST) return Placement::name_taken;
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
  int fd = platform::calls().openat(directory_, name.c_str(),
                                    O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
