// The locks a write waits for: this program's flock and the record locks of
// writers that use lockf() or fcntl(), whichever process or open file holds
// them; and what a write does where record locks are not to be had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <quillbox/edits.hpp>
#include <string>
#include <thread>
#include <vector>

#include "fault_injection.h"
#include "platform/platform.h"
#include "platform/posix/system_calls.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::SystemCallsRestored;
using test::TempDir;
using Names = std::vector<std::string>;

const char* const kOld = "[S]\nk=1\n";
const char* const kNew = "[S]\nk=22\n";

std::int16_t write_k(const TempDir& dir) {
  return write_profile_string("S", "k", "22", dir.file("p.ini").c_str());
}

int record_lock(int fd, int command) {
  struct flock whole_file {};
  whole_file.l_type = F_WRLCK;
  whole_file.l_whence = SEEK_SET;
  return fcntl(fd, command, &whole_file);
}

// Takes one kind of writer's lock on a descriptor of its own (opened for
// writing); 0 when taken.
struct Holder {
  const char* what;
  std::function<int(int fd)> take;
};

const Holder kHolders[] = {
    {"flock", [](int fd) { return ::flock(fd, LOCK_EX); }},
    // A process's record lock, as lockf() takes it: it conflicts with an
    // open file's lock even in the same process.
    {"lockf", [](int fd) { return ::lockf(fd, F_LOCK, 0); }},
    {"open file's record lock", [](int fd) { return record_lock(fd, F_OFD_SETLK); }},
};

TEST(WriterLocks, AWriteWaitsForEveryKindOfWriterLock) {
  for (const Holder& holder : kHolders) {
    TempDir dir;
    dir.write("p.ini", kOld);
    int held = open(dir.file("p.ini").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(holder.take(held), 0) << holder.what;
    {
      SystemCallsRestored restored;
      platform::lock_wait_limit() = 100;
      EXPECT_EQ(write_k(dir), 0) << holder.what << ": written under another's lock";
    }
    close(held);
    EXPECT_EQ(dir.read("p.ini"), kOld) << holder.what;
    EXPECT_EQ(dir.entries(), Names{"p.ini"}) << holder.what;
  }
}

// The wait of one apply is its own: the engine's limit stays as it is.
TEST(WriterLocks, AnApplyWaitsAsLongAsItsOptionsSay) {
  TempDir dir;
  dir.write("p.ini", kOld);
  int held = open(dir.file("p.ini").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const int limit = platform::lock_wait_limit();
  ApplyOptions options;
  options.lock_timeout = std::chrono::milliseconds(50);
  const auto start = std::chrono::steady_clock::now();
  Result<Applied> applied =
      quillbox::apply(dir.file("p.ini"), Edits().set("S", "k", "22"), options);
  const auto waited = std::chrono::steady_clock::now() - start;
  close(held);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.failure().kind(), Error::locked);
  // Well short of the engine's own 10 s.
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_EQ(platform::lock_wait_limit(), limit);
  EXPECT_EQ(dir.read("p.ini"), kOld);
}

TEST(WriterLocks, AWriteLandsWhenTheLockIsLetGo) {
  for (const Holder& holder : kHolders) {
    TempDir dir;
    dir.write("p.ini", kOld);
    int held = open(dir.file("p.ini").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(holder.take(held), 0) << holder.what;
    std::thread letting_go([held] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      close(held);
    });
    EXPECT_EQ(write_k(dir), 2) << holder.what;
    letting_go.join();
    EXPECT_EQ(dir.read("p.ini"), kNew) << holder.what;
  }
}

// A kernel that knows no open file's record locks, or a file system that
// keeps no record locks at all: how the fake answers each command.
int fake_error_for_open_file_locks = 0;
int fake_error_for_process_locks = 0;
std::vector<int> commands_seen;

int fake_fcntl_lock(int fd, int command, struct flock* lock) {
  commands_seen.push_back(command);
  int error =
      command == F_OFD_SETLK ? fake_error_for_open_file_locks : fake_error_for_process_locks;
  if (error == 0) return platform::real_calls().fcntl_lock(fd, command, lock);
  errno = error;
  return -1;
}

TEST(WriterLocks, WithoutOpenFileLocksTheProcessTakesItsRecordLock) {
  TempDir dir;
  dir.write("p.ini", kOld);
  SystemCallsRestored restored;
  fake_error_for_open_file_locks = EINVAL;
  fake_error_for_process_locks = 0;
  commands_seen.clear();
  platform::calls().fcntl_lock = fake_fcntl_lock;
  EXPECT_EQ(write_k(dir), 2);
  EXPECT_EQ(dir.read("p.ini"), kNew);
  EXPECT_EQ(commands_seen, (std::vector<int>{F_OFD_SETLK, F_SETLK}));
}

TEST(WriterLocks, WhereNoRecordLockIsKeptTheFlockAloneSerialises) {
  for (int error : {ENOLCK, EOPNOTSUPP}) {
    TempDir dir;
    dir.write("p.ini", kOld);
    SystemCallsRestored restored;
    fake_error_for_open_file_locks = error;
    fake_error_for_process_locks = error;
    platform::calls().fcntl_lock = fake_fcntl_lock;
    EXPECT_EQ(write_k(dir), 2) << error;
    EXPECT_EQ(dir.read("p.ini"), kNew) << error;
  }
}

TEST(WriterLocks, ARecordLockThatFailsOtherwiseFailsTheWrite) {
  TempDir dir;
  dir.write("p.ini", kOld);
  SystemCallsRestored restored;
  fake_error_for_open_file_locks = EIO;
  fake_error_for_process_locks = EIO;
  platform::calls().fcntl_lock = fake_fcntl_lock;
  EXPECT_EQ(write_k(dir), 0);
  EXPECT_EQ(dir.read("p.ini"), kOld);
  EXPECT_EQ(dir.entries(), Names{"p.ini"});
}

}  // namespace
}  // namespace quillbox
