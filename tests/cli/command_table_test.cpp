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

TEST(CommandTable, FindsTheFirstMatchingRow) {
  const struct {
    std::string_view word;
    std::string_view name;  // empty: no row
    CommandFunction run;
  } cases[] = {
      {"r", "read", read_command},
      {"READ", "read", read_command},
      {"Delete", "delete", delete_command},
      {"remove", "remove", delete_command},
      {" ", "remove", delete_command},
      {"p", "prepend", prepend_command},
      {"i", "insert", prepend_command},
      {"c", "write_comment", write_comment_command},
      {"?", "help", help_command},
      {"h", "help", help_command},
      {"v", "version", version_command},
      {"m", "merge", merge_command},
      {"Replace_In_List", "replace_in_list", replace_in_list_command},
      {"R", "", nullptr},
      {"rd", "", nullptr},
      {"", "", nullptr},
      {"x", "", nullptr},
      {"merge ", "", nullptr},
  };
  for (const auto& c : cases) {
    const CommandRow* row = find_row(c.word);
    if (c.name.empty()) {
      EXPECT_EQ(row, nullptr) << c.word;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.word;
    EXPECT_EQ(row->name, c.name);
    EXPECT_EQ(row->run, c.run) << c.word;
  }
}

// The commands that change a profile are the ones whose writes a signal or
// a file-size limit must not leave half done.
TEST(CommandTable, SaysWhatEachCommandDoesWithItsProfile) {
  for (const CommandRow& row : kCommandTable) {
    const bool reads = row.name == "read" || row.name == "read_section" ||
                       row.name == "list_sections" || row.name == "list_keys" || row.name == "get";
    const bool own = row.name == "help" || row.name == "version";
    const ProfileUse use = reads ? ProfileUse::reads : own ? ProfileUse::none : ProfileUse::changes;
    EXPECT_EQ(row.use, use) << row.name;
  }
}

}  // namespace
}  // namespace quillbox::cli
