// The program's standard output and standard error on Windows: their
// lines end with CR LF, and output that cannot be written never reads as a
// found value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

TEST(WindowsStandardOutput, LinesEndWithCrLfOnOutputAndError) {
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } cases[] = {
      {{"read", "lf.ini", "S", "k"}, "1\r\n", ""},
      {{"read", "crlf.ini", "S", "k"}, "1\r\n", ""},
      {{"read", "lf.ini", "S", "none"}, "\r\n", ""},
      {{"read_section", "lf.ini", "S"}, "k=1\r\nj=2\r\n", ""},
      {{"read_section", "crlf.ini", "S"}, "k=1\r\nj=2\r\n", ""},
      {{"version"}, "", "Quillbox v2.5\r\n"},
      {{"frobnicate"},
       "",
       "\r\nquillbox : I don't understand the command 'frobnicate' ...exiting.\r\n"
       "Enter 'quillbox' alone to get help.\r\n"},
  };
  TempDir dir;
  dir.write("lf.ini", "[S]\nk=1\nj=2\n");
  dir.write("crlf.ini", "[S]\r\nk=1\r\nj=2\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const Outcome result = launch({.args = c.args, .directory = dir.path()});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST(WindowsStandardOutput, AClosedOutputGivesAMessageAndZero) {
  TempDir dir;
  dir.write("p.ini", "[S]\nk=1\n");
  const std::vector<std::vector<std::string>> runs = {
      {"read", "p.ini", "S", "k"},
      {"read_section", "p.ini", "S"},
  };
  const std::string message = "\r\nquillbox : couldn't write to standard output (";
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args.front());
    const Outcome result =
        launch({.args = args, .directory = dir.path(), .out = OutputTarget::closed});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.substr(0, message.size()), message);
    EXPECT_TRUE(result.err.ends_with(")...exiting.\r\n")) << result.err;
  }
}

}  // namespace
}  // namespace quillbox::test
