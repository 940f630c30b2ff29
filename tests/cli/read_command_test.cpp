// read and read_section: what they print on standard output and their exit
// statuses.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>

#include <csignal>
#endif

#include "cli/cli_support.h"

namespace quillbox::test {
namespace {

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out;
};

void expect_prints(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& arg : c.args) words += "[" + arg + "]";
    SCOPED_TRACE(words);
    ColorsDir dir;
    const Outcome result = run_in(dir, c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, native_new_lines(c.out));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"colors.ini"});
    EXPECT_EQ(dir.read("colors.ini"), fixture("colors.ini"));
  }
}

TEST(Read, PrintsTheValueAndOneNewline) {
  expect_prints({
      {{"read", "colors.ini", "Colors", "Width"}, 1, "10\n"},
      {{"read", "colors.ini", "colors", "WIDTH"}, 1, "10\n"},
      {{"read", "colors.ini", "Colors", "Quote"}, 1, "'red'  \n"},
      {{"read", "colors.ini", "Colors", "Name "}, 1, "Blue\n"},
      {{"read", "colors.ini", "Sizes", "Small"}, 1, "1\n"},
  });
}

TEST(Read, NothingFoundPrintsAnEmptyLineAndGivesZero) {
  expect_prints({
      {{"read", "colors.ini", "Colors", "Name"}, 0, "\n"},    // the key is "Name "
      {{"read", "colors.ini", "Colors", "Empty"}, 0, "\n"},   // empty value
      {{"read", "colors.ini", "Colors", "Hidden"}, 0, "\n"},  // commented out
      {{"read", "colors.ini", "Colors", "Late"}, 0, "\n"},    // in the second [Colors]
      {{"read", "colors.ini", "Colors", "Small"}, 0, "\n"},   // in another section
      {{"read", "colors.ini", "Missing", "Width"}, 0, "\n"},
      {{"read", "colors.ini", "", "Width"}, 0, "\n"},
      {{"read", "missing.ini", "Colors", "Width"}, 0, "\n"},
  });
}

TEST(Read, EmptyKeyListsTheKeysAndPrintsTheFirstName) {
  expect_prints({
      {{"read", "colors.ini", "Colors", ""}, 1, "Width\n"},
      {{"read", "colors.ini", "Sizes", ""}, 1, "Small\n"},
      {{"read", "colors.ini", "Missing", ""}, 0, "\n"},
      {{"read", "missing.ini", "Colors", ""}, 0, "\n"},
  });
}

TEST(Read, PrintsALongValueWhole) {
  TempDir dir;
  const std::string value = std::string(100000, 'v') + "=tail";
  dir.write("long.ini", "[S]\nk=" + value + "\n");
  const Outcome result = run_in(dir, {"read", "long.ini", "S", "k"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, native_new_lines(value + "\n"));
}

TEST(ReadSection, PrintsTheKeyLinesOfTheFirstSectionOfThatName) {
  expect_prints({
      {{"read_section", "colors.ini", "Colors"},
       1,
       "Width=10\nName = Blue\n  Quote=  'red'  \nEmpty=\n"},
      {{"read_section", "colors.ini", "SIZES"}, 1, "Small=1\n"},
      {{"read", "colors.ini", "Sizes"}, 1, "Small=1\n"},
      {{"read_section", "colors.ini", "Missing"}, 0, ""},
      {{"read_section", "colors.ini", ""}, 0, ""},
      {{"read_section", "missing.ini", "Colors"}, 0, ""},
  });
}

TEST(ReadSection, PrintsALongSectionWhole) {
  TempDir dir;
  std::string profile = "[S]\n";
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "key" + std::to_string(i) + "=value\n";
  dir.write("big.ini", profile + lines);
  const Outcome result = run_in(dir, {"read_section", "big.ini", "S"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, native_new_lines(lines));
}

// A full device, a closed standard output and SIGPIPE are POSIX's.
#ifndef _WIN32
// Output that cannot be written never reads as a found value.
TEST(ReadOutput, UnwritableStandardOutputGivesAMessageAndZero) {
  const std::vector<std::vector<std::string>> runs = {
      {"read", "colors.ini", "Colors", "Width"},
      {"read_section", "colors.ini", "Colors"},
  };
  const std::string message = "\nquillbox : couldn't write to standard output (";
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args.front());
    ColorsDir dir;
    std::string script = "exec \"$0\"";
    for (const std::string& arg : args) script += " " + arg;
    for (const char* redirect : {" >/dev/full", " >&-"}) {
      const Outcome result = launch({.args = {"-c", script + redirect, QUILLBOX_PROGRAM},
                                     .directory = dir.path(),
                                     .program = "/bin/sh"});
      EXPECT_EQ(result.status, 0) << redirect;
      EXPECT_EQ(result.err.substr(0, message.size()), message) << redirect;
      EXPECT_TRUE(result.err.ends_with(")...exiting.\n")) << result.err;
    }
  }
}

TEST(ReadOutput, ReaderThatClosedThePipeEndsTheProgramBySigpipe) {
  ColorsDir dir;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const Outcome got = launch({.args = {"read_section", "colors.ini", "Colors"},
                              .directory = dir.path(),
                              .argv0 = "quillbox",
                              .out = OutputTarget::descriptor,
                              .err = OutputTarget::discard,
                              .out_descriptor = ends[1],
                              .inherit_environment = false});
  close(ends[1]);
  ASSERT_NE(got.signal, 0) << "exited with " << got.status;
  EXPECT_EQ(got.signal, SIGPIPE);
}
#endif

}  // namespace
}  // namespace quillbox::test
