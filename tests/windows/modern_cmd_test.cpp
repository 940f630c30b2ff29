// The option-taking commands' table as a batch file runs it through cmd:
// `if errorlevel 1` tells a failure, %errorlevel% the status, and what the
// program printed and left in the profile is as on any system. The
// program's streams are files the batch file names, and cmd runs in a
// console of its own (the console host's), whose screen shows the status.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cli/modern_cases.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

// What the console host gives when it cannot make a console.
constexpr int kHostCannotRun = 125;

std::string cmd_path() {
  wchar_t system[MAX_PATH];
  const UINT size = GetSystemDirectoryW(system, MAX_PATH);
  return utf8_text(std::wstring(system, size) + L"\\cmd.exe");
}

// A batch file cannot pass a line break or a quote inside a word.
bool batch_can_pass(const Case& c) {
  for (const std::string& word : c.args) {
    if (word.find_first_of("\r\n\"") != std::string::npos) return false;
  }
  return true;
}

// The word as a batch file line gives it: in quotes, "%" doubled.
std::string batch_word(const std::string& word) {
  std::string quoted = "\"";
  for (const char c : word) {
    quoted += c;
    if (c == '%') quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string batch_file(const Case& c) {
  std::string text = "@echo off\r\n";
  text.append(batch_word(utf8_text(windows_path(QUILLBOX_PROGRAM))));
  for (const std::string& word : c.args) text.append(" ").append(batch_word(word));
  text.append(" <in.txt >out.txt 2>err.txt");
  text.append("\r\necho status %errorlevel%\r\nif errorlevel 1 echo failed\r\n");
  return text;
}

TEST(WindowsModernCmd, EveryCommandAndStatusThroughABatchFile) {
  int run_cases = 0;
  for (const Case& c : kCases) {
    if (!batch_can_pass(c)) continue;
    std::string words;
    for (const std::string& word : c.args) words += " [" + word + "]";
    SCOPED_TRACE(words);
    TempDir dir;
    dir.write("p.ini", kProfile);
    dir.write("run.bat", batch_file(c));
    dir.write("in.txt", c.input.value_or(""));
    const Outcome run = launch({.args = {cmd_path(), "/c", "run.bat"},
                                .directory = dir.path(),
                                .program = QUILLBOX_CONSOLE_HOST});
    if (run.status == kHostCannotRun) GTEST_SKIP() << "no console can be made here";
    std::string shown = "status ";
    shown.append(std::to_string(c.status)).append("\n");
    if (c.status >= 1) shown.append("failed\n");
    EXPECT_EQ(run.out, shown);
    EXPECT_EQ(dir.read("out.txt"), expected_out(c));
    EXPECT_EQ(dir.read("err.txt").empty(), c.status < 2) << dir.read("err.txt");
    EXPECT_EQ(dir.read("p.ini"), c.after.value_or(kProfile));
    EXPECT_FALSE(dir.exists("missing.ini"));
    ++run_cases;
  }
  EXPECT_GT(run_cases, 60);
}

}  // namespace
}  // namespace quillbox::test
