// A profile that another program holds open without sharing it (an
// editor, a virus scanner) is waited for about 2 s: a holder that lets go
// in time sees the write through, one that does not sees it refused with
// nothing changed. A holder that lets others read and write it blocks the
// replacement alone, and is waited for until the write's deadline (the
// lock's 10 s); nothing but the profile is ever left in the folder.
#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "profile/api/carry_out.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kProfile = "[S]\r\nk=1\r\n";

// Waits until quillbox_hold_file has made its READY file.
bool ready(const TempDir& marks, const std::string& name) {
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < give_up) {
    if (marks.exists(name)) return true;
    Sleep(5);
  }
  return false;
}

// Profiles of their own, each held by a holder for `milliseconds` with the
// sharing given (quillbox_hold_file's letters), every holder started.
struct HeldProfiles {
  HeldProfiles(int count, const std::string& milliseconds, const std::string& sharing) {
    for (int i = 0; i < count; ++i) {
      dirs.push_back(std::make_unique<TempDir>());
      dirs.back()->write("p.ini", kProfile);
      marks_named.push_back("held" + std::to_string(i));
      holders.push_back(start({.args = {dirs.back()->file("p.ini"), milliseconds, sharing,
                                        marks.file(marks_named.back())},
                               .program = QUILLBOX_HOLD_FILE}));
    }
  }
  // Every holder holds its profile.
  bool all_ready() const {
    for (const std::string& mark : marks_named) {
      if (!ready(marks, mark)) return false;
    }
    return true;
  }

  TempDir marks;
  std::vector<std::string> marks_named;
  std::vector<std::unique_ptr<TempDir>> dirs;
  std::vector<Process> holders;
};

struct HeldWrite {
  Outcome writer;
  double seconds = 0;
};

// The write while quillbox_hold_file holds the profile for hold_ms. The
// holder says by its READY file that it holds the profile: a look at the
// profile itself could keep the holder from opening it.
HeldWrite write_while_held(const TempDir& dir, int hold_ms) {
  TempDir marks;
  const Process holder =
      start({.args = {dir.file("p.ini"), std::to_string(hold_ms), "-", marks.file("held")},
             .program = QUILLBOX_HOLD_FILE});
  HeldWrite run;
  EXPECT_TRUE(ready(marks, "held"));
  const Clock::time_point began = Clock::now();
  run.writer = launch({.args = {"write", "p.ini", "S", "k", "2"}, .directory = dir.path()});
  run.seconds = std::chrono::duration<double>(Clock::now() - began).count();
  EXPECT_EQ(finish(holder, 30).status, 0);
  return run;
}

TEST(WindowsHeldFile, AHolderThatLetsGoInTimeIsWaitedFor) {
  TempDir dir;
  dir.write("p.ini", kProfile);
  const HeldWrite run = write_while_held(dir, 500);
  EXPECT_EQ(run.writer.status, 1) << run.writer.err;
  EXPECT_GE(run.seconds, 0.3);
  EXPECT_EQ(dir.read("p.ini"), "[S]\r\nk=2\r\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
}

TEST(WindowsHeldFile, AHolderThatKeepsItIsGivenUpOnWithNothingChanged) {
  TempDir dir;
  dir.write("p.ini", kProfile);
  const HeldWrite run = write_while_held(dir, 5000);
  EXPECT_EQ(run.writer.status, 0);
  EXPECT_EQ(run.writer.out, "");
  // It says why it did nothing.
  EXPECT_EQ(
      run.writer.err,
      "\r\nquillbox : cannot replace 'p.ini': another process held it for the whole wait\r\n");
  EXPECT_GE(run.seconds, 1.5);
  EXPECT_LT(run.seconds, 4.5);
  EXPECT_EQ(dir.read("p.ini"), kProfile);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
}

// Ten writes at once, each against a holder of its own profile that shares
// reading, writing and deletion for 3.5 s: each waits and lands.
TEST(WindowsHeldFile, AHolderThatSharesDeletionIsWaitedForAndEveryWriteLands) {
  constexpr int kWrites = 10;
  HeldProfiles held(kWrites, "3500", "rwd");
  ASSERT_TRUE(held.all_ready());
  const auto& dirs = held.dirs;
  const Clock::time_point began = Clock::now();
  std::vector<Process> writers;
  for (const auto& dir : dirs) {
    writers.push_back(start({.args = {"write", "p.ini", "S", "k", "2"}, .directory = dir->path()}));
  }
  int landed = 0;
  for (std::size_t i = 0; i < writers.size(); ++i) {
    SCOPED_TRACE(i);
    const int status = finish(writers[i], 30).status;
    EXPECT_EQ(status, 1);
    landed += status == 1 && dirs[i]->read("p.ini") == "[S]\r\nk=2\r\n";
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  for (Process holder : held.holders) EXPECT_EQ(finish(holder, 30).status, 0);
  EXPECT_EQ(landed, kWrites);
  EXPECT_GE(seconds, 2.0);
  EXPECT_LT(seconds, 10.0);
  for (const auto& dir : dirs) EXPECT_EQ(dir->entries(), std::vector<std::string>{"p.ini"});
}

// Holders that do not share deletion for longer than the writes' wait
// (made 1.5 s here), ten at once, each of its own profile: each write gives
// 0, and leaves the profile as it was and nothing else (no backup or
// temporary file of the system's).
TEST(WindowsHeldFile, AHolderWithoutDeleteSharingBeyondTheWaitIsGivenUpOnWithNothingLeft) {
  constexpr int kWrites = 10;
  HeldProfiles held(kWrites, "4000", "rw");
  ASSERT_TRUE(held.all_ready());
  const auto& dirs = held.dirs;
  const int wait_limit = platform::lock_wait_limit();
  platform::lock_wait_limit() = 1500;
  std::vector<int> statuses(kWrites, -1);
  std::vector<double> seconds(kWrites, 0);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWrites; ++i) {
    writers.emplace_back([&, i] {
      const Clock::time_point began = Clock::now();
      statuses[i] = write_profile_string("S", "k", "2", dirs[i]->file("p.ini").c_str());
      seconds[i] = std::chrono::duration<double>(Clock::now() - began).count();
    });
  }
  for (std::thread& writer : writers) writer.join();
  platform::lock_wait_limit() = wait_limit;
  for (int i = 0; i < kWrites; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(statuses[i], 0);
    EXPECT_GE(seconds[i], 1.2);
    EXPECT_LT(seconds[i], 3.5);
    EXPECT_EQ(dirs[i]->entries(), std::vector<std::string>{"p.ini"});
  }
  for (Process holder : held.holders) EXPECT_EQ(finish(holder, 30).status, 0);
  for (const auto& dir : dirs) {
    EXPECT_EQ(dir->read("p.ini"), kProfile);
    EXPECT_EQ(dir->entries(), std::vector<std::string>{"p.ini"});
  }
}

// A write that gives up on such a holder says so, in the words of a write
// that gives up on a holder of the lock, not in the system's words for the
// last refusal ("Access denied").
TEST(WindowsHeldFile, AWriteThatGivesUpOnAHolderSaysThatItHeldTheProfile) {
  HeldProfiles held(1, "4000", "rw");
  ASSERT_TRUE(held.all_ready());
  const std::string path = held.dirs[0]->file("p.ini");
  const int wait_limit = platform::lock_wait_limit();
  platform::lock_wait_limit() = 1500;
  const Result<std::int16_t> written =
      carry_out(FileName::from_utf8(path), {Verb::write, "S", "k", "2", {}});
  platform::lock_wait_limit() = wait_limit;
  EXPECT_EQ(finish(held.holders[0], 30).status, 0);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), Error::locked);
  EXPECT_EQ(written.failure().message(),
            "cannot replace '" + path + "': another process held it for the whole wait");
  EXPECT_EQ(held.dirs[0]->read("p.ini"), kProfile);
  EXPECT_EQ(held.dirs[0]->entries(), std::vector<std::string>{"p.ini"});
}

}  // namespace
}  // namespace quillbox::test
