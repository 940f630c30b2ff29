// The program's standard output and standard error on Windows: the lines
// that the program ends end with CR LF, the bytes of values pass as they
// are, a word that a message repeats shows its control characters escaped,
// and output that cannot be written never reads as a found value.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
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

TEST(WindowsStandardOutput, OnlyTheProgramsOwnLineEndsAreCrLf) {
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } cases[] = {
      {{"read", "cr.ini", "S", "k"}, "abc\r\r\n", ""},
      {{"read", "cr.ini", "S", "m"}, "x\ry\r\n", ""},
      {{"read_section", "cr.ini", "S"}, "k=abc\r\r\nm=x\ry\r\n", ""},
      // A line feed in a word that a message repeats is shown as "\n".
      {{"fro\nb"},
       "",
       "\r\nquillbox : I don't understand the command 'fro\\nb' ...exiting.\r\n"
       "Enter 'quillbox' alone to get help.\r\n"},
      {{"@cmd\nx"}, "", "Error; couldn't open the response file: cmd\\nx\r\n"},
  };
  TempDir dir;
  // The values "abc\r" and "x\ry": a CR that no LF follows stays in the line.
  dir.write("cr.ini", "[S]\nk=abc\r\r\nm=x\ry\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome result = launch({.args = c.args, .directory = dir.path()});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

// A help page as tests/fixtures holds it: LF line ends, the prompt's CR.
std::string help_page_fixture(const std::string& name) {
  std::ifstream stream(std::string(QUILLBOX_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream contents;
  contents << stream.rdbuf();
  return contents.str();
}

TEST(WindowsStandardOutput, HelpLinesEndWithCrLfAndThePromptKeepsItsCr) {
  TempDir dir;
  const Outcome result = launch({.args = {"help"}, .directory = dir.path()});
  std::string pages;
  for (const char* page : {"help_page_1.txt", "help_page_2.txt", "help_page_3.txt"}) {
    pages += "quillbox";
    for (char c : help_page_fixture(page)) {
      pages += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
  }
  EXPECT_EQ(result.err, pages + "\r\n");
  EXPECT_TRUE(result.err.ends_with("ENTER to continue:" + std::string(7, ' ') + "\r\r\n"));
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
