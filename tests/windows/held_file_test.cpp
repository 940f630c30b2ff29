// A profile that another program holds open without sharing it (an
// editor, a virus scanner) is waited for about 2 s: a holder that lets go
// in time sees the write through, one that does not sees it refused with
// nothing changed.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kProfile = "[S]\r\nk=1\r\n";

// Waits until the file can no longer be opened, shared as it may be.
bool held(const std::string& path) {
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < give_up) {
    HANDLE file = CreateFileW(long_path(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    Sleep(5);
  }
  return false;
}

struct HeldWrite {
  Outcome writer;
  double seconds = 0;
};

// The write while quillbox_hold_file holds the profile for hold_ms.
HeldWrite write_while_held(const TempDir& dir, int hold_ms) {
  const Process holder =
      start({.args = {dir.file("p.ini"), std::to_string(hold_ms)}, .program = QUILLBOX_HOLD_FILE});
  HeldWrite run;
  EXPECT_TRUE(held(dir.file("p.ini")));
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
  EXPECT_EQ(run.writer.err, "");
  EXPECT_GE(run.seconds, 1.5);
  EXPECT_LT(run.seconds, 4.5);
  EXPECT_EQ(dir.read("p.ini"), kProfile);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
}

}  // namespace
}  // namespace quillbox::test
