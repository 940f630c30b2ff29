// Device paths: a profile reached through "\\.\" is read and written as
// through its plain path; a device (NUL, the console) is no profile and
// gives 0 at once, without waiting for input and without a file made.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

TEST(WindowsDevicePaths, AProfileReachedThroughADevicePathIsReadAndWritten) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectoryW(long_path(dir.file("sub")).c_str(), nullptr));
  const std::string device = "\\\\.\\" + utf8_text(windows_path(dir.path()));
  // "/" and ".." are resolved in a device path too.
  const std::string spellings[] = {device + "\\p.ini", device + "/sub/../p.ini"};
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    dir.write("p.ini", "[S]\r\nk=1\r\n");
    const Outcome read = launch({.args = {"read", spelling, "S", "k"}});
    EXPECT_EQ(read.status, 1) << read.err;
    EXPECT_EQ(read.out, "1\r\n");
    const Outcome written = launch({.args = {"write", spelling, "S", "k", "2"}});
    EXPECT_EQ(written.status, 1) << written.err;
    EXPECT_EQ(dir.read("p.ini"), "[S]\r\nk=2\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"p.ini", "sub"}));
  }
}

TEST(WindowsDevicePaths, DevicesGiveZeroAtOnce) {
  const std::string devices[] = {"NUL", "\\\\.\\NUL", "\\\\?\\NUL", "CON", "\\\\.\\CON", "CONIN$"};
  const std::vector<std::vector<std::string>> commands = {
      {"read", "S", "k"}, {"read", "S"}, {"write", "S", "k", "v"}, {"clean_up"}};
  for (const std::string& device : devices) {
    for (std::vector<std::string> command : commands) {
      command.insert(command.begin() + 1, device);
      SCOPED_TRACE(device + " " + command.front());
      TempDir dir;
      const Outcome outcome =
          launch({.args = command, .directory = dir.path(), .time_limit_seconds = 20});
      EXPECT_FALSE(outcome.timed_out);
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.out, command.size() == 4 && command.front() == "read" ? "\r\n" : "");
      EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace quillbox::test
