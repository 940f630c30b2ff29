// list_sections and list_keys: the names of a profile, one a line, as every
// command reads them, streamed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/native_new_lines.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

struct Case {
  const char* what;
  std::string profile;
  std::vector<std::string> args;  // after the command word and p.ini
  int status;
  std::string out;
};

TEST(ListNames, SectionsAndKeysAsTheCommandsReadThem) {
  const std::string repeated = "[A]\nk=1\n[B]\nj=2\n[a]\nk=3\n[A]\nz=4\n";
  const Case cases[] = {
      {"sections in file order, repeats included", repeated, {"list_sections"}, 1, "A\nB\na\nA\n"},
      {"an empty header is an empty name", "[]\nx=1\n[S]\n", {"list_sections"}, 1, "\nS\n"},
      {"a header without ] and text after ]", "[S\n[T] rest\n", {"list_sections"}, 1, "S\nT\n"},
      {"the mark, CR LF and a last line without end",
       "\xEF\xBB\xBF[A]\r\nk=1\r\n[B]",
       {"list_sections"},
       1,
       "A\nB\n"},
      {"no section", "k=1\n; note\n", {"list_sections"}, 0, ""},
      {"an empty profile", "", {"list_sections"}, 0, ""},
      {"keys of the first section of the name", repeated, {"list_keys", "a"}, 1, "k\n"},
      {"blanks before = belong to the name",
       "[S]\n  w = 2\n\tk=1\n",
       {"list_keys", "S"},
       1,
       "w \nk\n"},
      {"comments and text are no keys",
       "[S]\n;c=1\ntext\n=5\nk=\n",
       {"list_keys", "S"},
       1,
       "\nk\n"},
      {"a last line without line end", "[S]\nk=1\nlast=2", {"list_keys", "S"}, 1, "k\nlast\n"},
      {"a section without keys", "[S]\n; only\n[T]\nk=1\n", {"list_keys", "S"}, 0, ""},
      {"a missing section", repeated, {"list_keys", "Z"}, 0, ""},
      {"an empty section name opens none", "[]\nk=1\n", {"list_keys", ""}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("p.ini", c.profile);
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, "p.ini");
    const Outcome got = launch({.args = args, .directory = dir.path()});
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.out, native_new_lines(c.out));
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(dir.read("p.ini"), c.profile);
  }
}

TEST(ListNames, AMissingProfileListsNothingAndSaysNothing) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list_sections", "none.ini"},
        std::vector<std::string>{"list_keys", "none.ini", "S"}}) {
    const Outcome got = launch({.args = args, .directory = dir.path()});
    EXPECT_EQ(got.status, 0) << args[0];
    EXPECT_EQ(got.out, "") << args[0];
    EXPECT_EQ(got.err, "") << args[0];
  }
}

TEST(ListNames, TooFewOperandsAreTheUsualError) {
  TempDir dir;
  const Outcome got = launch({.args = {"list_keys", "p.ini"}, .directory = dir.path()});
  EXPECT_EQ(got.status, 4);
  EXPECT_NE(got.err.find("list_keys"), std::string::npos);
}

}  // namespace
}  // namespace quillbox::test
