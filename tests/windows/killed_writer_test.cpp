// A writer ended by TerminateProcess in the middle of a write of a large
// profile leaves the profile, with its old or its new contents, and
// nothing else: the system deletes the private file with the process.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 10;

std::string large_profile(const std::string& value) {
  std::string text = "[S]\r\nk=" + value + "\r\n";
  for (int i = 0; i < 400000; ++i)
    text += "key" + std::to_string(i) + "=a value of some length\r\n";
  return text;
}

bool has_private_file(const TempDir& dir) {
  for (const std::string& name : dir.entries()) {
    if (name.rfind(".quillbox-", 0) == 0) return true;
  }
  return false;
}

TEST(WindowsKilledWriter, LeavesTheOldOrTheNewProfileAndNothingElse) {
  const std::string old_profile = large_profile("1");
  const std::string new_profile = large_profile("2");
  int killed_while_writing = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    TempDir dir;
    dir.write("p.ini", old_profile);
    const Process writer =
        start({.args = {"write", "p.ini", "S", "k", "2"}, .directory = dir.path()});
    // Killed at a different moment of each run, once its private file is
    // there.
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(20);
    while (!has_private_file(dir) && Clock::now() < give_up &&
           WaitForSingleObject(static_cast<HANDLE>(writer), 0) == WAIT_TIMEOUT) {
      Sleep(1);
    }
    Sleep(static_cast<DWORD>(run % 5));
    killed_while_writing += has_private_file(dir);
    TerminateProcess(static_cast<HANDLE>(writer), 9);
    finish(writer, 30);
    ASSERT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
    const std::string left = dir.read("p.ini");
    EXPECT_TRUE(left == old_profile || left == new_profile) << left.substr(0, 20);
  }
  // The runs test something: many were ended in the middle of the write.
  EXPECT_GE(killed_while_writing, kRuns / 3);
}

}  // namespace
}  // namespace quillbox::test
