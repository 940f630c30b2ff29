// Every message that repeats a name or word shows its control characters
// escaped: a name can neither forge a message of its own nor act on the
// terminal, and one failure is one line whatever the name holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <quillbox/file_name.hpp>
#include <string>
#include <vector>

#include "cli/cli_support.h"

namespace quillbox::test {
namespace {

// A word that, written as it is, would end the message, forge a second one,
// set the window title and clear the screen; with a tab, DEL and a C1 CSI.
const std::string kForged =
    "x\nquillbox : cannot replace 'app.ini': Permission denied\x1b]0;t\a\x1b[2J\t\x7f\xc2\x9b";
const std::string kShown =
    "x\\nquillbox : cannot replace 'app.ini': Permission denied\\x1b]0;t\\x07\\x1b[2J\\t\\x7f"
    "\\xc2\\x9b";

std::string unknown_command(const std::string& base, const std::string& word) {
  return native_new_lines("\n" + base + " : I don't understand the command '" + word +
                          "' ...exiting.\nEnter '" + base + "' alone to get help.\n");
}

struct Case {
  const char* what;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

void expect_cases(const TempDir& dir, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome got = launch({.args = c.args, .directory = dir.path(), .argv0 = "quillbox"});
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.out, native_new_lines(c.out));
    EXPECT_EQ(got.err, c.err);
  }
}

TEST(MessageNames, CommandWordsAndResponseFileNamesAreShownEscaped) {
  TempDir dir;
  dir.write("cmd", "x\ry\x1b[2J\n");
  expect_cases(
      dir, {
               {"an unknown command word", {kForged}, 3, "", unknown_command("quillbox", kShown)},
               {"a command word after dashes",
                {"-/" + kForged},
                3,
                "",
                unknown_command("quillbox", "-/" + kShown)},
               {"a command word from a response file",
                {"@cmd"},
                3,
                "",
                unknown_command("quillbox", "x\\ry\\x1b[2J")},
               {"a response file that cannot be opened",
                {"@" + kForged},
                5,
                "",
                native_new_lines("Error; couldn't open the response file: " + kShown + "\n")},
           });
}

#ifndef _WIN32
std::string message(const std::string& text) {
  return "\nquillbox : " + text + "\n";
}

TEST(MessageNames, FailuresShowTheFileNameEscaped) {
  TempDir dir;
  dir.write("p.ini", "[S]\nk=1\n");
  std::filesystem::create_directory(FileName::from_utf8(dir.file(kForged)).path());
  const std::string missing = kForged + ".ini";
  const std::string missing_shown = kShown + ".ini";
  expect_cases(
      dir, {
               {"read",
                {"read", kForged, "S", "k"},
                0,
                "\n",
                message("cannot read '" + kShown + "': Is a directory")},
               {"read_section",
                {"read_section", kForged, "S"},
                0,
                "",
                message("cannot read '" + kShown + "': Is a directory")},
               {"list_keys",
                {"list_keys", kForged, "S"},
                0,
                "",
                message("cannot read '" + kShown + "': Is a directory")},
               {"write",
                {"write", kForged, "S", "k", "v"},
                0,
                "",
                message("cannot replace '" + kShown + "': Is a directory")},
               {"write into a missing folder",
                {"write", missing + "/x.ini", "S", "k", "v"},
                0,
                "",
                message("cannot create '" + missing_shown + "/x.ini': No such file or directory")},
               {"a text that can never be written",
                {"write", missing, "S", "k", "a\nb"},
                0,
                "",
                message("cannot write to '" + missing_shown +
                        "': the value holds a line feed, which would end its line")},
               {"a merge source that is a directory",
                {"merge", "p.ini", kForged},
                0,
                "",
                message("cannot read '" + kShown + "': Is a directory")},
               {"a missing merge source",
                {"merge", "p.ini", missing},
                0,
                "",
                message("nothing to merge: '" + missing_shown + "' does not exist")},
               {"a directory as the response file",
                {"@" + kForged},
                5,
                "",
                "Error; couldn't open the response file: " + kShown + "\n"},
           });
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=1\n");
}

TEST(MessageNames, AResponseFileInUtf16WithoutItsMarkIsNamedEscaped) {
  TempDir dir;
  const std::string name = "r\x1b[2J\n";
  // UTF-16 without its mark that begins with a character beyond ASCII,
  // which the reader does not take for UTF-16.
  dir.write(name, std::string("\xE9\0r\0\n\0", 6));
  const Outcome got = launch({.args = {"@" + name}, .directory = dir.path(), .argv0 = "quillbox"});
  EXPECT_EQ(got.status, 5);
  EXPECT_EQ(got.err,
            "\nquillbox : the response file r\\x1b[2J\\n holds UTF-16 without a byte-order mark; "
            "save it as UTF-8, or as UTF-16 with its mark...exiting.\n");
}

// The program's own name, as argv[0] gives it, is shown escaped in its
// messages and before every help page.
TEST(MessageNames, TheProgramBaseNameIsShownEscaped) {
  TempDir dir;
  const std::string argv0 = "/usr/bin/q\x1b[2J\nb";
  const std::string base = "q\\x1b[2J\\nb";
  const Outcome help = launch({.args = {}, .directory = dir.path(), .argv0 = argv0});
  EXPECT_EQ(help.status, 1);
  EXPECT_EQ(help.err, all_help_pages(base));
  const Outcome unknown = launch({.args = {"xyz"}, .directory = dir.path(), .argv0 = argv0});
  EXPECT_EQ(unknown.status, 3);
  EXPECT_EQ(unknown.err, unknown_command(base, "xyz"));
  const Outcome short_of_operands =
      launch({.args = {"write", "p.ini"}, .directory = dir.path(), .argv0 = argv0});
  EXPECT_EQ(short_of_operands.status, 4);
  EXPECT_EQ(short_of_operands.err,
            "\n" + base + " : The command 'write' needs more arguments than what's supplied...\n" +
                "Enter " + base + "' alone to get help.\n");
  const Outcome failed =
      launch({.args = {"read", ".", "S", "k"}, .directory = dir.path(), .argv0 = argv0});
  EXPECT_EQ(failed.err, "\n" + base + " : cannot read '.': Is a directory\n");
}
#endif

}  // namespace
}  // namespace quillbox::test
