#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <optional>
#include <string>
#include <vector>

#include "support/native_new_lines.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

using Names = std::vector<std::string>;

// One run of a write command on p.ini in a fresh directory.
struct Case {
  std::vector<std::string> args;      // the words after the program, file included
  std::optional<std::string> before;  // nullopt: no profile yet
  int status;
  std::optional<std::string> after;  // nullopt: no profile afterwards
  std::optional<std::string> input = std::nullopt;
};

const char* const kProfile = "[S]\nk=old\nc=1\nc=2\n\n[T]\nx=1\n";

const Case kCases[] = {
    // write and its alias; a missing profile is created.
    {{"write", "p.ini", "S", "k", "v"}, kProfile, 1, "[S]\nk=v\nc=1\nc=2\n\n[T]\nx=1\n"},
    {{"-w", "p.ini", "S", "n", "v"}, kProfile, 1, "[S]\nk=old\nc=1\nc=2\nn=v\n\n[T]\nx=1\n"},
    {{"write", "p.ini", "S", "k", "v"}, std::nullopt, 1, native_new_lines("[S]\nk=v\n")},
    {{"write", "p.ini", "U", "k", "v"}, kProfile, 1, std::string(kProfile) + "\n[U]\nk=v\n"},
    {{"write", "p.ini", "S", "k", ""}, kProfile, 0, "[S]\nk=\nc=1\nc=2\n\n[T]\nx=1\n"},
    {{"write", "p.ini", "S", "k", "-"},
     kProfile,
     1,
     "[S]\nk=hello\nc=1\nc=2\n\n[T]\nx=1\n",
     "  hello world\n"},
    {{"write", "p.ini", "S", "k"}, kProfile, 4, kProfile},
    {{"write", "p.ini", "S", "k"}, std::nullopt, 4, std::nullopt},
    {{"write", "p.ini", "", "k", "v"}, std::nullopt, 0, std::nullopt},
    // write_quoted
    {{"write_quoted", "p.ini", "S", "k", "v"}, kProfile, 1, "[S]\nk=\"v\"\nc=1\nc=2\n\n[T]\nx=1\n"},
    {{"q", "p.ini", "S", "k", "v"}, std::nullopt, 1, native_new_lines("[S]\nk=\"v\"\n")},
    // an empty value: 1 when it replaces a key line (its quotes count), 0 when added
    {{"write_quoted", "p.ini", "S", "k", ""}, kProfile, 1, "[S]\nk=\"\"\nc=1\nc=2\n\n[T]\nx=1\n"},
    {{"write_quoted", "p.ini", "S", "n", ""},
     kProfile,
     0,
     "[S]\nk=old\nc=1\nc=2\nn=\"\"\n\n[T]\nx=1\n"},
    // write_blind
    {{"write_blind", "p.ini", "S", "k", "v"},
     kProfile,
     1,
     "[S]\nk=v\nk=old\nc=1\nc=2\n\n[T]\nx=1\n"},
    {{"b", "p.ini", "S", "k", "v"}, std::nullopt, 1, native_new_lines("[S]\nk=v\n")},
    // write_comment: the lowest bit of the count
    {{"write_comment", "p.ini", "S", "k"}, kProfile, 1, "[S]\n;k=old\nc=1\nc=2\n\n[T]\nx=1\n"},
    {{"c", "p.ini", "S", "c"}, kProfile, 0, "[S]\nk=old\n;c=1\n;c=2\n\n[T]\nx=1\n"},
    {{"write_comment", "p.ini", "S", "z"}, kProfile, 0, kProfile},
    {{"write_comment", "p.ini", "S", "k"}, "[S]\nk=1\nk=2\nk=3\n", 1, "[S]\n;k=1\n;k=2\n;k=3\n"},
    {{"write_comment", "p.ini", "S", "k"}, std::nullopt, 1, std::nullopt},
    // delete and remove: 0 on an existing profile, 1 on a missing one
    {{"delete", "p.ini", "S", "k"}, kProfile, 0, "[S]\nc=1\nc=2\n\n[T]\nx=1\n"},
    {{"d", "p.ini", "S", "c"}, kProfile, 0, "[S]\nk=old\nc=2\n\n[T]\nx=1\n"},
    {{"remove", "p.ini", "T", "x"}, kProfile, 0, "[S]\nk=old\nc=1\nc=2\n\n[T]\n"},
    {{"delete", "p.ini", "S", "z"}, kProfile, 0, kProfile},
    {{"delete", "p.ini", "S", "k"}, std::nullopt, 1, std::nullopt},
    {{"remove", "p.ini", "S", "k"}, std::nullopt, 1, std::nullopt},
    // insert and prepend: the value in front of the old one
    {{"insert", "p.ini", "S", "k", "new"}, kProfile, 1, "[S]\nk=newold\nc=1\nc=2\n\n[T]\nx=1\n"},
    {{"i", "p.ini", "S", "k", "new"}, std::nullopt, 1, native_new_lines("[S]\nk=new\n")},
    {{"prepend", "p.ini", "S", "k", "new"}, kProfile, 1, "[S]\nk=newold\nc=1\nc=2\n\n[T]\nx=1\n"},
    {{"p", "p.ini", "S", "k", "new"}, std::nullopt, 1, native_new_lines("[S]\nk=new\n")},
    // append: the value behind the old one
    {{"append", "p.ini", "S", "k", "er"}, kProfile, 1, "[S]\nk=older\nc=1\nc=2\n\n[T]\nx=1\n"},
    {{"a", "p.ini", "S", "k", "er"}, std::nullopt, 1, native_new_lines("[S]\nk=er\n")},
    {{"append", "p.ini", "S", "k", ""}, kProfile, 0, kProfile},
    // delete_section
    {{"delete_section", "p.ini", "S"}, kProfile, 0, "\n[T]\nx=1\n"},
    {{"delete_section", "p.ini", "T"}, kProfile, 0, "[S]\nk=old\nc=1\nc=2\n\n"},
    {{"delete_section", "p.ini", "U"}, kProfile, 0, kProfile},
    {{"delete_section", "p.ini", "S"}, std::nullopt, 1, std::nullopt},
    // its text lines go too; comment and blank lines stay
    {{"delete_section", "p.ini", "S"},
     "[A]\nx=1\n[S]\n; about S\n\na=1\n  more\n[T]\ny=2\n",
     0,
     "[A]\nx=1\n; about S\n\n[T]\ny=2\n"},
    {{"delete_section", "p.ini"}, kProfile, 4, kProfile},
    // write_pair, delete_pair, comment_pair
    {{"write_pair", "p.ini", "S", "c", "2"}, kProfile, 1, kProfile},
    {{"write_pair", "p.ini", "S", "c", "3"},
     kProfile,
     1,
     "[S]\nk=old\nc=1\nc=2\nc=3\n\n[T]\nx=1\n"},
    {{"write_pair", "p.ini", "S", "c", "3"}, std::nullopt, 1, native_new_lines("[S]\nc=3\n")},
    {{"delete_pair", "p.ini", "S", "c", "2"}, kProfile, 1, "[S]\nk=old\nc=1\n\n[T]\nx=1\n"},
    {{"delete_pair", "p.ini", "S", "c", "9"}, kProfile, 1, kProfile},
    {{"delete_pair", "p.ini", "S", "e", ""}, "[S]\ne=\n", 0, "[S]\n"},
    {{"delete_pair", "p.ini", "S", "c", "2"}, std::nullopt, 1, std::nullopt},
    {{"comment_pair", "p.ini", "S", "c", "1"}, kProfile, 1, "[S]\nk=old\n;c=1\nc=2\n\n[T]\nx=1\n"},
    {{"comment_pair", "p.ini", "S", "c", "9"}, kProfile, 1, kProfile},
    {{"comment_pair", "p.ini", "S", "e", ""}, "[S]\ne=\n", 0, "[S]\n;e=\n"},
    {{"comment_pair", "p.ini", "S", "c", "1"}, std::nullopt, 1, std::nullopt},
    // clean_up: the new size, 0 when nothing is left
    {{"clean_up", "p.ini"}, "[S]\n; note\n\na=1\n   \n", 1, "[S]\na=1\n"},
    {{"clean_up", "p.ini"}, ";only\n\n", 0, ""},
    {{"clean_up", "p.ini"}, std::nullopt, 0, std::nullopt},
    {{"clean_up"}, std::nullopt, 4, std::nullopt},
    // Texts that would break the profile's lines are refused.
    {{"write", "p.ini", "S", "k", "v\n[X]"}, kProfile, 0, kProfile},
    {{"write", "p.ini", "S", "[X]", "v"}, std::nullopt, 0, std::nullopt},
};

TEST(WriteCommands, ExitStatusAndResultingFile) {
  for (const Case& c : kCases) {
    TempDir dir;
    if (c.before) dir.write("p.ini", *c.before);
    Outcome result = launch({.args = c.args, .input = c.input, .directory = dir.path()});
    std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(result.status, c.status) << label << "\n" << result.err;
    EXPECT_EQ(result.out, "") << label;
    if (c.after) {
      EXPECT_EQ(dir.entries(), Names{"p.ini"}) << label;
      EXPECT_EQ(dir.read("p.ini"), *c.after) << label;
    } else {
      EXPECT_EQ(dir.entries(), Names{}) << label;
    }
  }
}

// The link is made by symlink(), which is POSIX's.
#ifndef _WIN32
TEST(WriteCommands, CrLfProfileAndSymbolicLink) {
  TempDir dir;
  dir.write("real.ini", "\xEF\xBB\xBF[S]\r\nk=1\r\n");
  ASSERT_EQ(symlink("real.ini", dir.file("p.ini").c_str()), 0);
  Outcome result = launch({.args = {"write", "p.ini", "S", "j", "2"}, .directory = dir.path()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(dir.read("real.ini"), "\xEF\xBB\xBF[S]\r\nk=1\r\nj=2\r\n");
  EXPECT_EQ(dir.entries(), (Names{"p.ini", "real.ini"}));
}
#endif

}  // namespace
}  // namespace quillbox::test
