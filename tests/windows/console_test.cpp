// The program in a console, run by the console host (console_host.c) in a
// console of its own without a window: what the console shows, and what
// cmd reads back from a file that the program's output went to, under the
// console's code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/utf16_stored.h"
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

// A batch file that pipes the value that `read` prints into `write` of
// another profile, in the code page it is given.
constexpr const char* kPipedRoundTrip =
    "@echo off\r\n"
    "chcp %2 >nul\r\n"
    "\"%~1\" read app.ini S k | \"%~1\" write %3 S k -\r\n";

TEST(WindowsCodePages, AValuePipedFromReadToWriteArrivesAsItWas) {
  // "Größe" in code page 1252: the profile is ANSI.
  const std::string ansi_line =
      "m=Gr\xF6\xDF"
      "e\r\n";
  const struct {
    const char* target;
    std::string before;  // empty: the target is missing
    std::string after;
  } targets[] = {
      {"new.ini", "", "[S]\r\nk=" + kCafe + "\r\n"},
      {"utf16.ini", utf16_stored("[S]\r\nk=x\r\n", Utf16Order::little_endian),
       utf16_stored("[S]\r\nk=" + kCafe + "\r\n", Utf16Order::little_endian)},
      {"ansi.ini", "[S]\r\nk=x\r\n" + ansi_line, "[S]\r\nk=caf\xE9\r\n" + ansi_line},
  };
  for (const char* code_page : {"850", "437", "1252", "65001"}) {
    for (const auto& target : targets) {
      SCOPED_TRACE(std::string(code_page) + " " + target.target);
      TempDir dir;
      dir.write("round_trip.cmd", kPipedRoundTrip);
      dir.write("app.ini", "[S]\r\nk=" + kCafe + "\r\n");
      if (!target.before.empty()) dir.write(target.target, target.before);
      const Outcome ran = in_console(
          dir, {"cmd", "/c", "round_trip.cmd", program_path(), code_page, target.target});
      if (ran.status == kHostCannotRun) GTEST_SKIP() << "no console can be made here";
      EXPECT_EQ(ran.out, "");
      EXPECT_EQ(dir.read(target.target), target.after);
    }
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
