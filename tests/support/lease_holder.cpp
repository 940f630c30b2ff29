#include "support/lease_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace quillbox::test {
namespace {

// What the holder writes to its parent, one byte each.
constexpr char kHeld = 'h';
constexpr char kRefused = 'r';
constexpr char kTold = 't';

constexpr long kReleaseDelayNs = 5 * 1000 * 1000;

void report(int fd, char what) {
  ssize_t ignored = write(fd, &what, 1);
  static_cast<void>(ignored);
}

// The child: only calls that are safe after a fork.
[[noreturn]] void hold(const char* path, LeaseKind kind, LeaseRelease release, int out) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  alarm(120);  // a holder nobody ends does not outlive a hung test for long
  sigset_t told;
  sigemptyset(&told);
  sigaddset(&told, SIGIO);  // the kernel's signal to a lease holder
  sigprocmask(SIG_BLOCK, &told, nullptr);
  int fd = open(path, (kind == LeaseKind::read ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
  if (fd < 0 || fcntl(fd, F_SETLEASE, kind == LeaseKind::read ? F_RDLCK : F_WRLCK) != 0) {
    int error = errno;
    report(out, kRefused);
    ssize_t ignored = write(out, &error, sizeof error);
    static_cast<void>(ignored);
    _exit(1);
  }
  report(out, kHeld);
  for (;;) {
    if (sigwaitinfo(&told, nullptr) != SIGIO) continue;
    report(out, kTold);
    if (release == LeaseRelease::never) continue;
    timespec pause{0, kReleaseDelayNs};
    nanosleep(&pause, nullptr);
    fcntl(fd, F_SETLEASE, F_UNLCK);
    _exit(0);
  }
}

}  // namespace

LeaseHolder::LeaseHolder(const std::string& path, LeaseKind kind, LeaseRelease release) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
    refusal_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  child_ = fork();
  if (child_ == 0) {
    close(pipe_ends[0]);
    hold(path.c_str(), kind, release, pipe_ends[1]);
  }
  close(pipe_ends[1]);
  report_ = pipe_ends[0];
  if (child_ < 0) {
    refusal_ = std::string("fork: ") + std::strerror(errno);
    return;
  }
  char first = 0;
  if (read(report_, &first, 1) != 1) {
    refusal_ = "the holder ended without a word";
  } else if (first == kRefused) {
    int error = 0;
    if (read(report_, &error, sizeof error) != sizeof error) error = 0;
    refusal_ = std::string("F_SETLEASE: ") + std::strerror(error);
  }
}

LeaseHolder::~LeaseHolder() {
  finish();
}

bool LeaseHolder::finish() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }
  bool told = false;
  char what = 0;
  while (report_ >= 0 && read(report_, &what, 1) == 1) told = told || what == kTold;
  if (report_ >= 0) close(report_);
  report_ = -1;
  return told;
}

long lease_break_seconds() {
  std::ifstream setting("/proc/sys/fs/lease-break-time");
  long seconds = -1;
  if (!(setting >> seconds)) return -1;
  return seconds;
}

}  // namespace quillbox::test
