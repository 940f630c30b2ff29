// File attributes on Windows: a rewritten profile keeps those that say how
// it is shown and kept, and a read-only profile is never changed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                        FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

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
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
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
