// A write under Wine leaves the profile's name missing for a moment while
// it links its new file over the name, holding the profile's lock
// meanwhile. Whoever finds the profile missing then (a read, a delete, a
// write, a clean-up) waits for that writer and finds what it leaves; a
// profile that is really missing is reported missing.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <future>
#include <quillbox/quillbox.hpp>
#include <string>

#include "platform/platform.h"
#include "profile/api/carry_out.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

using namespace std::chrono_literals;

// Long enough for a call that does not wait to have ended.
constexpr auto kSettle = 300ms;

long long in_seconds(int seconds) {
  return platform::monotonic_milliseconds() + 1000LL * seconds;
}

// The lock of the profile at path, held as a writer holds it while it puts
// its new file in place: with the profile closed.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path)
      : fd_(platform::open_for_update(path.c_str(), in_seconds(5))) {
    held_ = fd_ >= 0 && platform::lock_exclusive_until(fd_, in_seconds(5));
    if (held_) platform::release_file_before_replacing(fd_);
  }
  ~HeldLock() { let_go(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  bool held() const { return held_; }
  void let_go() {
    if (fd_ >= 0) platform::close_fd(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool held_ = false;
};

class LockWaitSet {
 public:
  explicit LockWaitSet(int milliseconds) : before_(platform::lock_wait_limit()) {
    platform::lock_wait_limit() = milliseconds;
  }
  ~LockWaitSet() { platform::lock_wait_limit() = before_; }

 private:
  int before_;
};

std::string with_old_profile(const TempDir& dir) {
  dir.write("p.ini", "[S]\r\nk=old\r\nj=0\r\n");
  return dir.file("p.ini");
}

// A profile midway through its replacement under Wine: its writer holds
// the lock, and the old file has left the name.
struct Midway {
  Midway() {
    ready = writer.held() &&
            MoveFileExW(long_path(path).c_str(), long_path(dir.file("p.old")).c_str(), 0) != 0;
  }

  TempDir dir;
  std::string path = with_old_profile(dir);
  FileName file = FileName::from_utf8(path);
  HeldLock writer{path};
  bool ready = false;
};

constexpr const char* kNewProfile = "[S]\r\nk=new\r\n; note\r\nj=1\r\n";

struct Case {
  const char* what;
  std::function<bool(const FileName&)> call;  // did it work?
  std::string leaves;
};

const Case kCases[] = {
    {"read",
     [](const FileName& file) {
       const Result<std::optional<std::string>> read = value(file, "S", "k");
       return read && *read == "new";
     },
     kNewProfile},
    {"delete",
     [](const FileName& file) {
       return carry_out(file, {Verb::remove, "S", "j", {}, {}}).has_value();
     },
     "[S]\r\nk=new\r\n; note\r\n"},
    {"write",
     [](const FileName& file) {
       const Result<std::int16_t> written = carry_out(file, {Verb::write, "S", "added", "v", {}});
       return written && *written == 1;
     },
     "[S]\r\nk=new\r\n; note\r\nj=1\r\nadded=v\r\n"},
    {"batch",
     [](const FileName& file) {
       Edits edits;
       edits.write("S", "b", "2");
       return apply(file, edits).has_value();
     },
     "[S]\r\nk=new\r\n; note\r\nj=1\r\nb=2\r\n"},
    {"clean-up", [](const FileName& file) { return clean_up(file).has_value(); },
     "[S]\r\nk=new\r\nj=1\r\n"},
};

// The writer takes the lock and moves the old profile away; the call
// starts and finds no profile; the writer puts its new one in place and
// lets go. The call waited, and worked on the new profile.
TEST(WindowsWriterTurn, ACallThatFindsTheProfileMissingWaitsForItsWriter) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Midway midway;
    ASSERT_TRUE(midway.ready);
    std::future<bool> call = std::async(std::launch::async, c.call, midway.file);
    EXPECT_EQ(call.wait_for(kSettle), std::future_status::timeout) << "it did not wait";
    midway.dir.write("p.ini", kNewProfile);
    midway.writer.let_go();
    EXPECT_TRUE(call.get());
    EXPECT_EQ(midway.dir.read("p.ini"), c.leaves);
  }
}

bool reads_missing(const FileName& file) {
  const Result<Profile> loaded = Profile::load(file);
  return !loaded && loaded.error() == Error::missing;
}

// Nobody writes it: missing at once, however long a writer would be
// waited for, and a delete creates nothing.
TEST(WindowsWriterTurn, AProfileNobodyWritesIsMissingAtOnce) {
  TempDir dir;
  const FileName file = FileName::from_utf8(dir.file("p.ini"));
  LockWaitSet wait(60000);
  std::future<bool> read = std::async(std::launch::async, reads_missing, file);
  ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(read.get());
  const Result<std::int16_t> removed = carry_out(file, {Verb::remove, "S", "k", {}, {}});
  ASSERT_TRUE(removed);
  EXPECT_EQ(*removed, 1);
  EXPECT_TRUE(dir.entries().empty());
}

// A writer that lets go and leaves no profile: missing, once it let go.
TEST(WindowsWriterTurn, AProfileItsWriterLeavesMissingIsMissing) {
  Midway midway;
  ASSERT_TRUE(midway.ready);
  std::future<bool> read = std::async(std::launch::async, reads_missing, midway.file);
  EXPECT_EQ(read.wait_for(kSettle), std::future_status::timeout) << "it did not wait";
  midway.writer.let_go();
  EXPECT_TRUE(read.get());
}

// A writer that holds the lock for longer than the wait: missing when the
// wait runs out, with the lock still held.
TEST(WindowsWriterTurn, TheWaitForTheWriterIsBounded) {
  Midway midway;
  ASSERT_TRUE(midway.ready);
  LockWaitSet wait(100);
  std::future<bool> read = std::async(std::launch::async, reads_missing, midway.file);
  ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(read.get());
}

}  // namespace
}  // namespace quillbox::test
