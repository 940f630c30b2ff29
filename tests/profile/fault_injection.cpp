#include "fault_injection.h"

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/system_calls.h"

namespace quillbox::test {
namespace {

using platform::SystemCalls;

struct Injection {
  long fail_at = 0;
  long count = 0;
  int error = EIO;
};

Injection injection;

bool fails_now() {
  ++injection.count;
  return injection.fail_at == -1 || injection.count == injection.fail_at;
}

template <auto Field, bool kReleases, typename Type>
struct Fake;

template <auto Field, bool kReleases, typename Result, typename... Args>
struct Fake<Field, kReleases, Result (*SystemCalls::*)(Args...)> {
  static Result call(Args... args) {
    if (fails_now()) {
      // A failed close still releases the descriptor, as on Linux.
      if constexpr (kReleases) (platform::real_calls().*Field)(args...);
      errno = injection.error;
      return static_cast<Result>(-1);
    }
    return (platform::real_calls().*Field)(args...);
  }
};

struct Entry {
  const char* name;
  void (*install)();
};

template <auto Field, bool kReleases = false>
void install() {
  platform::calls().*Field = &Fake<Field, kReleases, decltype(Field)>::call;
}

const Entry kEntries[] = {
    {"open", install<&SystemCalls::open>},
    {"openat", install<&SystemCalls::openat>},
    {"close", install<&SystemCalls::close, true>},
    {"read", install<&SystemCalls::read>},
    {"write", install<&SystemCalls::write>},
    {"lseek", install<&SystemCalls::lseek>},
    {"fcntl", install<&SystemCalls::fcntl>},
    {"fcntl_lock", install<&SystemCalls::fcntl_lock>},
    {"fsync", install<&SystemCalls::fsync>},
    {"ftruncate", install<&SystemCalls::ftruncate>},
    {"flock", install<&SystemCalls::flock>},
    {"fstat", install<&SystemCalls::fstat>},
    {"fstatat", install<&SystemCalls::fstatat>},
    {"stat", install<&SystemCalls::stat>},
    {"lstat", install<&SystemCalls::lstat>},
    {"renameat", install<&SystemCalls::renameat>},
    {"renameat2", install<&SystemCalls::renameat2>},
    {"linkat", install<&SystemCalls::linkat>},
    {"unlinkat", install<&SystemCalls::unlinkat>},
    {"fchmod", install<&SystemCalls::fchmod>},
    {"fchown", install<&SystemCalls::fchown>},
    {"readlink", install<&SystemCalls::readlink>},
    {"flistxattr", install<&SystemCalls::flistxattr>},
    {"fgetxattr", install<&SystemCalls::fgetxattr>},
    {"fsetxattr", install<&SystemCalls::fsetxattr>},
    {"getrandom", install<&SystemCalls::getrandom>},
    {"ioctl", install<&SystemCalls::ioctl>},
};

}  // namespace

const std::vector<std::string>& system_call_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const Entry& entry : kEntries) all.emplace_back(entry.name);
    return all;
  }();
  return names;
}

SystemCallsRestored::SystemCallsRestored() : lock_wait_limit_(platform::lock_wait_limit()) {}

SystemCallsRestored::~SystemCallsRestored() {
  platform::calls() = platform::real_calls();
  platform::lock_wait_limit() = lock_wait_limit_;
}

FailingCall::FailingCall(const std::string& name, long fail_at, int error) {
  injection = Injection{fail_at, 0, error};
  for (const Entry& entry : kEntries) {
    if (name == entry.name) entry.install();
  }
}

long FailingCall::count() const {
  return injection.count;
}

}  // namespace quillbox::test
