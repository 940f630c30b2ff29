// A command whose pass gives exactly the bytes the profile holds leaves the
// profile as it is: the same file, its time, its other names, nothing left
// beside it; and it exits as it always did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "support/file_identity.h"

namespace quillbox::test {
namespace {

// A profile that no command below changes: no comment, no empty line, and
// every value as a write would write it.
const char* const kProfile = "[S]\nk=1\nq=\"v\"\nlist=a,b\n[T]\nx=1\n";

struct Case {
  std::vector<std::string> args;  // the words after the program; the profile is p.ini
  int status;
  std::string profile = kProfile;
};

const Case kCases[] = {
    {{"write", "p.ini", "S", "k", "1"}, 1},
    {{"write_quoted", "p.ini", "S", "q", "v"}, 1},
    {{"write_pair", "p.ini", "S", "k", "1"}, 1},
    {{"delete", "p.ini", "S", "missing"}, 0},
    {{"write_comment", "p.ini", "S", "missing"}, 0},
    {{"comment_pair", "p.ini", "S", "k", "9"}, 1},
    {{"delete_pair", "p.ini", "T", "x", "9"}, 1},
    {{"delete_section", "p.ini", "U"}, 0},
    {{"add_to_list", "p.ini", "S", "list", "a"}, 1},
    {{"remove_from_list", "p.ini", "S", "list", "z"}, 1},
    {{"replace_in_list", "p.ini", "S", "list", "b", "b"}, 1},
    {{"clean_up", "p.ini"}, 1},
    {{"merge", "p.ini", "source.ini"}, 1},
    // Lines in another form go back in that form, byte for byte.
    {{"write", "p.ini", "S", "k", "1"}, 1, "[S]\r\nk=1\r\n; note\r\n\r\n[T]\r\nx=1\r\n"},
    {{"write", "p.ini", "S", "k", "\xC3\xA9"},
     1,
     std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0", 22)},
};

TEST(NoOpCommands, LeaveTheProfileAsItIs) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 3 ? c.args[3] : ""));
    TempDir dir;
    dir.write("p.ini", c.profile);
    dir.write("source.ini", "[T]\nx=1\n[S]\nq=\"v\"\n");
    std::filesystem::create_hard_link(dir.file("p.ini"), dir.file("link.ini"));
    age(dir.file("p.ini"));
    const std::string before = identity_of(dir.file("p.ini"));
    const Outcome run = run_in(dir, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(identity_of(dir.file("p.ini")), before);
    EXPECT_EQ(identity_of(dir.file("link.ini")), before);
    EXPECT_EQ(dir.read("p.ini"), c.profile);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.ini", "p.ini", "source.ini"}));
  }
}

// The same commands that do change the profile still replace it.
TEST(NoOpCommands, AChangeStillReplacesTheProfile) {
  TempDir dir;
  dir.write("p.ini", kProfile);
  std::filesystem::create_hard_link(dir.file("p.ini"), dir.file("link.ini"));
  age(dir.file("p.ini"));
  const std::string before = identity_of(dir.file("p.ini"));
  const Outcome run = run_in(dir, {"write", "p.ini", "S", "k", "2"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(identity_of(dir.file("p.ini")), before);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=2\nq=\"v\"\nlist=a,b\n[T]\nx=1\n");
  EXPECT_EQ(dir.read("link.ini"), kProfile);
}

}  // namespace
}  // namespace quillbox::test
