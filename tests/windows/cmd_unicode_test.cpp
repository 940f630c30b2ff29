// A profile that cmd /u wrote: UTF-16LE without a byte-order mark. It is
// read and written as such, so that a write adds lines in UTF-16LE (and no
// mark) rather than 8-bit lines that would make it no encoding at all.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/utf16_stored.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

std::string utf16le(const std::string& text) {
  return utf16_stored(text, Utf16Order::little_endian, false);
}

// cmd's own path, as CreateProcessW takes it.
std::string cmd_path() {
  wchar_t system[MAX_PATH];
  const UINT size = GetSystemDirectoryW(system, MAX_PATH);
  return utf8_text(std::wstring(system, size) + L"\\cmd.exe");
}

TEST(WindowsCmdUnicode, AProfileThatCmdWroteInUtf16StaysUtf16WithoutAMark) {
  TempDir dir;
  const Outcome made = launch({.args = {"/u", "/c", "echo [S]>p.ini& echo k=1>>p.ini"},
                               .directory = dir.path(),
                               .program = cmd_path()});
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(dir.read("p.ini"), utf16le("[S]\r\nk=1\r\n"));
  const struct {
    std::vector<std::string> args;
    std::string after;
  } steps[] = {
      {{"write", "p.ini", "S", "k", "2"}, "[S]\r\nk=2\r\n"},
      {{"write", "p.ini", "S", "n", "caf\xC3\xA9"}, "[S]\r\nk=2\r\nn=caf\xC3\xA9\r\n"},
      {{"write", "p.ini", "T", "z", "\xE4\xB8\xAD"},
       "[S]\r\nk=2\r\nn=caf\xC3\xA9\r\n\r\n[T]\r\nz=\xE4\xB8\xAD\r\n"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.args[3]);
    EXPECT_EQ(launch({.args = step.args, .directory = dir.path()}).status, 1);
    EXPECT_EQ(dir.read("p.ini"), utf16le(step.after));
  }
  const Outcome read = launch({.args = {"read", "p.ini", "S", "n"}, .directory = dir.path()});
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.out, "caf\xC3\xA9\r\n");
}

}  // namespace
}  // namespace quillbox::test
