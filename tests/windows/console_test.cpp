// The program in a console, run by the console host (console_host.c) in a
// console of its own without a window: what the console shows, and what
// cmd reads back from a file that the program's output went to, under the
// console's code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

constexpr int kHostCannotRun = 125;

const std::string kCafe = "caf\xC3\xA9";                   // café
const std::string kCafeAndMore = kCafe + " \xE4\xB8\xAD";  // café 中

// The program's path with "\" as the console host's CreateProcessW takes it.
std::string program_path() {
  return utf8_text(windows_path(QUILLBOX_PROGRAM));
}

// Runs the words in a console in dir; the output is the console's screen.
Outcome in_console(const TempDir& dir, std::vector<std::string> words) {
  return launch(
      {.args = std::move(words), .directory = dir.path(), .program = QUILLBOX_CONSOLE_HOST});
}

TEST(WindowsConsole, ShowsTheCharactersWhateverItsCodePage) {
  // The console's code page is the OEM one (437 under Wine), which holds
  // neither the bytes of UTF-8 nor 中.
  const struct {
    std::vector<std::string> words;
    int status;
    std::string screen;
  } cases[] = {
      {{"read", "app.ini", "S", "k"}, 1, kCafeAndMore + "\n"},
      {{"read_section", "app.ini", "S"}, 1, "k=" + kCafeAndMore + "\n"},
      {{"h\xC3\xA9llo"},
       3,
       "\nquillbox.exe : I don't understand the command 'h\xC3\xA9llo' ...exiting.\n"
       "Enter 'quillbox.exe' alone to get help.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front());
    TempDir dir;
    dir.write("app.ini", "[S]\r\nk=" + kCafeAndMore + "\r\n");
    std::vector<std::string> words = {program_path()};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const Outcome shown = in_console(dir, words);
    if (shown.status == kHostCannotRun) GTEST_SKIP() << "no console can be made here";
    EXPECT_EQ(shown.status, c.status);
    EXPECT_EQ(shown.out, c.screen);
  }
}

// A batch file that prints a value to a file, reads it back with "set /p"
// and writes it as another key, in the code page it is given.
constexpr const char* kRoundTrip =
    "@echo off\r\n"
    "chcp %2 >nul\r\n"
    "\"%~1\" read app.ini S k >v.txt\r\n"
    "set /p V=<v.txt\r\n"
    "\"%~1\" write app.ini S k2 \"%V%\"\r\n";

TEST(WindowsCodePages, CmdReadsBackWhatWasPrintedToAFile) {
  const struct {
    const char* code_page;
    std::string value;
    std::string printed;  // v.txt
    std::string read_back;
  } cases[] = {
      {"65001", kCafeAndMore, kCafeAndMore + "\r\n", kCafeAndMore},
      {"437", kCafe, "caf\x82\r\n", kCafe},
      {"1252", kCafe, "caf\xE9\r\n", kCafe},
      // A character that the code page does not hold cannot come back.
      {"437", kCafeAndMore, "caf\x82 ?\r\n", kCafe + " ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code_page) + " " + c.value);
    TempDir dir;
    dir.write("round_trip.cmd", kRoundTrip);
    dir.write("app.ini", "[S]\r\nk=" + c.value + "\r\n");
    const Outcome ran =
        in_console(dir, {"cmd", "/c", "round_trip.cmd", program_path(), c.code_page});
    if (ran.status == kHostCannotRun) GTEST_SKIP() << "no console can be made here";
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(dir.read("v.txt"), c.printed);
    EXPECT_EQ(dir.read("app.ini"), "[S]\r\nk=" + c.value + "\r\nk2=" + c.read_back + "\r\n");
  }
}

TEST(WindowsCodePages, WithoutAConsoleAPipeGetsUtf8) {
  TempDir dir;
  dir.write("app.ini", "[S]\r\nk=" + kCafeAndMore + "\r\n");
  const Outcome read = launch({.args = {"read", "app.ini", "S", "k"}, .directory = dir.path()});
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.out, kCafeAndMore + "\r\n");
}

}  // namespace
}  // namespace quillbox::test
