#include "cli/command_table.h"

#include <gtest/gtest.h>

namespace quillbox::cli {
namespace {

TEST(CommandTable, StripsOnlyLeadingDashesAndSlashes) {
  EXPECT_EQ(strip_command_word("-/-write"), "write");
  EXPECT_EQ(strip_command_word("w-/"), "w-/");
  EXPECT_EQ(strip_command_word("--//"), "");
  EXPECT_EQ(strip_command_word(""), "");
}

bool same(Command a, Command b) {
  if (a.kind != b.kind) return false;
  return a.kind == Command::Kind::verb ? a.verb == b.verb : a.program == b.program;
}

TEST(CommandTable, FindsTheFirstMatchingRow) {
  const struct {
    std::string_view word;
    std::string_view name;  // empty: no row
    Command command;
  } cases[] = {
      {"r", "read", Verb::read},
      {"READ", "read", Verb::read},
      {"Delete", "delete", Verb::remove},
      {"remove", "remove", Verb::remove},
      {" ", "remove", Verb::remove},
      {"p", "prepend", Verb::prepend},
      {"c", "write_comment", Verb::comment_out},
      {"?", "help", Program::help},
      {"h", "help", Program::help},
      {"v", "version", Program::version},
      {"m", "merge", Verb::merge},
      {"Replace_In_List", "replace_in_list", Verb::replace_in_list},
      {"R", "", Program::help},
      {"rd", "", Program::help},
      {"", "", Program::help},
      {"x", "", Program::help},
      {"merge ", "", Program::help},
  };
  for (const auto& c : cases) {
    const CommandEntry* row = find_row(c.word, kCommandTable.size());
    if (c.name.empty()) {
      EXPECT_EQ(row, nullptr) << c.word;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.word;
    EXPECT_EQ(row->name, c.name);
    EXPECT_TRUE(same(row->command, c.command)) << c.word;
  }
}

// Commands that change a profile are the ones whose writes a signal or a
// file-size limit must not leave half done.
TEST(CommandTable, KnowsTheCommandsThatChangeAProfile) {
  for (const CommandEntry& row : kCommandTable) {
    const bool reads = row.command.kind == Command::Kind::program || row.name == "read" ||
                       row.name == "read_section";
    EXPECT_EQ(changes_profile(row.command), !reads) << row.name;
  }
}

TEST(CommandTable, SearchesOnlyTheRowsItIsGiven) {
  EXPECT_EQ(find_row("v", kCommandTable.size() - 1), nullptr);
  EXPECT_NE(find_row("v", kCommandTable.size()), nullptr);
  EXPECT_EQ(find_row("r", 0), nullptr);
}

}  // namespace
}  // namespace quillbox::cli
