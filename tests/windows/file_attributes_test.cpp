// File attributes on Windows: a rewritten profile keeps those that say how
// it is shown and kept and its creation time, gets the archive mark (its
// contents changed), and a read-only profile is never changed.
#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/system_calls.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

constexpr DWORD kKept =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

DWORD attributes_of(const TempDir& dir, const std::string& name) {
  return GetFileAttributesW(long_path(dir.file(name)).c_str());
}

void set_attributes(const TempDir& dir, const std::string& name, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(long_path(dir.file(name)).c_str(), attributes));
}

TEST(WindowsAttributes, ARewrittenProfileKeepsThem) {
  const DWORD cases[] = {
      FILE_ATTRIBUTE_HIDDEN,
      FILE_ATTRIBUTE_ARCHIVE,
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE,
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
      FILE_ATTRIBUTE_NORMAL,
  };
  for (DWORD attributes : cases) {
    SCOPED_TRACE(attributes);
    TempDir dir;
    dir.write("p.ini", "[S]\r\nk=1\r\n");
    set_attributes(dir, "p.ini", attributes);
    const DWORD before = attributes_of(dir, "p.ini");
    const Outcome result =
        launch({.args = {"write", "p.ini", "S", "k", "2"}, .directory = dir.path()});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(dir.read("p.ini"), "[S]\r\nk=2\r\n");
    EXPECT_EQ(attributes_of(dir, "p.ini") & kKept, before & kKept);
    EXPECT_NE(attributes_of(dir, "p.ini") & FILE_ATTRIBUTE_ARCHIVE, 0u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
  }
}

FILE_BASIC_INFO basic_of(const TempDir& dir, const std::string& name) {
  FILE_BASIC_INFO basic{};
  HANDLE file = CreateFileW(long_path(dir.file(name)).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic));
  CloseHandle(file);
  return basic;
}

// The basic information that the write gives files.
std::vector<FILE_BASIC_INFO> basic_changes;

BOOL WINAPI record_basic_changes(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information,
                                 DWORD size) {
  if (kind == FileBasicInfo) basic_changes.push_back(*static_cast<FILE_BASIC_INFO*>(information));
  return platform::real_calls().SetFileInformationByHandle(file, kind, information, size);
}

// Wine shows the archive mark on every file and keeps no creation time of
// its own: there, what the write gives the new file is what is checked.
TEST(WindowsAttributes, AWriteSetsTheArchiveMarkAndKeepsTheCreationTime) {
  TempDir dir;
  dir.write("p.ini", "[S]\r\nk=1\r\n");
  set_attributes(dir, "p.ini", FILE_ATTRIBUTE_NORMAL);
  HANDLE file = CreateFileW(long_path(dir.file("p.ini")).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME created{0xD53E8000, 0x01C06F0C};  // 2001-01-01
  ASSERT_TRUE(SetFileTime(file, &created, nullptr, nullptr));
  CloseHandle(file);
  const FILE_BASIC_INFO before = basic_of(dir, "p.ini");
  basic_changes.clear();
  platform::calls().SetFileInformationByHandle = record_basic_changes;
  const int status = write_profile_string("S", "k", "2", dir.file("p.ini").c_str());
  platform::calls() = platform::real_calls();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(dir.read("p.ini"), "[S]\r\nk=2\r\n");
  ASSERT_EQ(basic_changes.size(), 1u);
  EXPECT_EQ(basic_changes[0].CreationTime.QuadPart, before.CreationTime.QuadPart);
  EXPECT_NE(basic_changes[0].FileAttributes & FILE_ATTRIBUTE_ARCHIVE, 0u);
  EXPECT_EQ(basic_changes[0].FileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  const FILE_BASIC_INFO after = basic_of(dir, "p.ini");
  EXPECT_NE(after.FileAttributes & FILE_ATTRIBUTE_ARCHIVE, 0u);
  const bool keeps_creation_times =
      before.CreationTime.LowPart == created.dwLowDateTime &&
      static_cast<DWORD>(before.CreationTime.HighPart) == created.dwHighDateTime;
  if (keeps_creation_times) {
    EXPECT_EQ(after.CreationTime.QuadPart, before.CreationTime.QuadPart);
  }
}

// Every command that would change the profile gives 0 with exit status 0,
// and leaves its bytes and its read-only mark.
TEST(WindowsAttributes, AReadOnlyProfileIsRefused) {
  const std::vector<std::vector<std::string>> commands = {
      {"write", "p.ini", "S", "k", "2"},        {"write", "p.ini", "S", "new", "2"},
      {"write_quoted", "p.ini", "S", "k", "2"}, {"delete", "p.ini", "S", "k"},
      {"delete_section", "p.ini", "S"},         {"write_comment", "p.ini", "S", "k"},
      {"add_to_list", "p.ini", "S", "k", "x"},  {"clean_up", "p.ini"},
      {"merge", "p.ini", "source.ini"},
  };
  const std::string profile = "[S]\r\n; note\r\nk=1\r\n";
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args.front());
    TempDir dir;
    dir.write("p.ini", profile);
    dir.write("source.ini", "[S]\nk=3\n");
    set_attributes(dir, "p.ini", FILE_ATTRIBUTE_READONLY);
    const Outcome result = launch({.args = args, .directory = dir.path()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(dir.read("p.ini"), profile);
    EXPECT_NE(attributes_of(dir, "p.ini") & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"p.ini", "source.ini"}));
  }
}

}  // namespace
}  // namespace quillbox::test
