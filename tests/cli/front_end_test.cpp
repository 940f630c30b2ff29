// The command word, the operand counts and the exit statuses, run through
// the built program.
#include <gtest/gtest.h>

#include "cli/cli_support.h"

namespace quillbox::test {
namespace {

std::string unknown(const std::string& word) {
  return "\nquillbox : I don't understand the command '" + word +
         "' ...exiting.\nEnter 'quillbox' alone to get help.\n";
}

std::string too_few(const std::string& stripped) {
  return "\nquillbox : The command '" + stripped +
         "' needs more arguments than what's supplied...\nEnter quillbox' alone to get help.\n";
}

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

void expect_runs(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ColorsDir dir;
    const Outcome result = run_in(dir, c.args);
    std::string words;
    for (const std::string& arg : c.args) words += "[" + arg + "]";
    SCOPED_TRACE(words);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, native_new_lines(c.out));
    EXPECT_EQ(result.err, native_new_lines(c.err));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"colors.ini"});
    EXPECT_EQ(dir.read("colors.ini"), fixture("colors.ini"));
  }
}

TEST(CommandWord, LeadingDashesAndSlashesAreStrippedAndNamesFoldCase) {
  expect_runs({
      {{"read", "colors.ini", "Colors", "Width"}, 1, "10\n", ""},
      {{"r", "colors.ini", "Colors", "Width"}, 1, "10\n", ""},
      {{"-r", "colors.ini", "Colors", "Width"}, 1, "10\n", ""},
      {{"/r", "colors.ini", "Colors", "Width"}, 1, "10\n", ""},
      {{"--r", "colors.ini", "Colors", "Width"}, 1, "10\n", ""},
      {{"-/READ", "colors.ini", "Colors", "Width"}, 1, "10\n", ""},
      {{"Read", "colors.ini", "Colors", "Width"}, 1, "10\n", ""},
      {{"/-/Read_Section", "colors.ini", "Sizes"}, 1, "Small=1\n", ""},
  });
}

TEST(CommandWord, UnknownWordsGetTheMessageWithTheWordUnchanged) {
  expect_runs({
      {{"/xyz", "colors.ini"}, 3, "", unknown("/xyz")},
      {{"R", "colors.ini", "Colors", "Width"}, 3, "", unknown("R")},
      {{"W", "f", "s", "k", "v"}, 3, "", unknown("W")},
      {{"V"}, 3, "", unknown("V")},
      {{"rd", "colors.ini", "Colors", "Width"}, 3, "", unknown("rd")},
      {{"--"}, 3, "", unknown("--")},
      {{""}, 3, "", unknown("")},
      {{"x", "@colors.ini"}, 3, "", unknown("x")},
      {{"read_"}, 3, "", unknown("read_")},
  });
}

TEST(CommandWord, SingleBlankSelectsRemoveTheFirstRowWithoutAlias) {
  expect_runs({{{" ", "colors.ini"}, 4, "", too_few(" ")}});
}

// Every command name and alias with one operand less than it needs.
TEST(OperandCount, TooFewOperandsGetTheMessageWithTheStrippedWord) {
  struct Command {
    std::string word;
    int minimum;
  };
  const std::vector<Command> commands = {
      {"write", 4},
      {"w", 4},
      {"write_quoted", 4},
      {"q", 4},
      {"write_blind", 4},
      {"b", 4},
      {"write_comment", 3},
      {"c", 3},
      {"delete", 3},
      {"d", 3},
      {"remove", 3},
      {"insert", 4},
      {"i", 4},
      {"prepend", 4},
      {"p", 4},
      {"append", 4},
      {"a", 4},
      {"delete_section", 2},
      {"read_section", 2},
      {"write_pair", 4},
      {"delete_pair", 4},
      {"comment_pair", 4},
      {"clean_up", 1},
      {"merge", 2},
      {"m", 2},
      {"add_to_list", 4},
      {"remove_from_list", 4},
      {"replace_in_list", 5},
  };
  std::vector<Case> cases;
  for (const Command& command : commands) {
    std::vector<std::string> args = {"-" + command.word};
    for (int i = 1; i < command.minimum; ++i) args.push_back("colors.ini");
    cases.push_back({args, 4, "", too_few(command.word)});
  }
  expect_runs(cases);
}

TEST(OperandCount, ReadWithFileAndSectionReadsTheSectionWithFileAloneFails) {
  expect_runs({
      {{"read", "colors.ini", "Sizes"}, 1, "Small=1\n", ""},
      {{"r", "colors.ini", "Sizes"}, 1, "Small=1\n", ""},
      {{"read", "colors.ini"}, 4, "", too_few("read")},
      {{"/r", "colors.ini"}, 4, "", too_few("r")},
      {{"-read"}, 4, "", too_few("read")},
  });
}

TEST(OperandCount, WordsBeyondTheCommandsOperandsAreIgnored) {
  expect_runs({
      {{"read", "colors.ini", "Colors", "Width", "x", "y", "z", "w"}, 1, "10\n", ""},
      {{"version", "a", "b"}, 1, "", "Quillbox v2.5\n"},
      {{"read_section", "colors.ini", "Sizes", "k", "v", "d", "e"}, 1, "Small=1\n", ""},
  });
}

// Commands whose operations live in the engine's writing half: given enough
// operands, the front end runs them without a message of its own.
TEST(OperandCount, EnoughOperandsRunTheCommandWithoutAMessage) {
  const std::vector<std::vector<std::string>> runs = {
      {"write", "new.ini", "s", "k", "v"},
      {"q", "new.ini", "s", "k", "v"},
      {"b", "new.ini", "s", "k", "v"},
      {"c", "new.ini", "s", "k"},
      {"d", "new.ini", "s", "k"},
      {"remove", "new.ini", "s", "k"},
      {"i", "new.ini", "s", "k", "v"},
      {"p", "new.ini", "s", "k", "v"},
      {"a", "new.ini", "s", "k", "v"},
      {"delete_section", "new.ini", "s"},
      {"write_pair", "new.ini", "s", "k", "v"},
      {"delete_pair", "new.ini", "s", "k", "v"},
      {"comment_pair", "new.ini", "s", "k", "v"},
      {"clean_up", "new.ini"},
      {"merge", "new.ini", "source.ini"},
      {"add_to_list", "new.ini", "s", "k", "e"},
      {"remove_from_list", "new.ini", "s", "k", "e"},
      {"replace_in_list", "new.ini", "s", "k", "e", "d"},
  };
  for (const std::vector<std::string>& args : runs) {
    TempDir dir;
    dir.write("source.ini", "");  // for merge: nothing to merge from it
    const Outcome result = run_in(dir, args);
    SCOPED_TRACE(args.front());
    EXPECT_TRUE(result.status == 0 || result.status == 1) << result.status;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
  }
}

TEST(Version, BannerGoesToStandardErrorOnly) {
  expect_runs({
      {{"version"}, 1, "", "Quillbox v2.5\n"},
      {{"v"}, 1, "", "Quillbox v2.5\n"},
      {{"-v"}, 1, "", "Quillbox v2.5\n"},
      {{"/VERSION"}, 1, "", "Quillbox v2.5\n"},
  });
}

}  // namespace
}  // namespace quillbox::test
