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
    CommandCode code;
  } cases[] = {
      {"r", "read", CommandCode::read},
      {"READ", "read", CommandCode::read},
      {"Delete", "delete", CommandCode::delete_key},
      {"remove", "remove", CommandCode::delete_key},
      {" ", "remove", CommandCode::delete_key},
      {"p", "prepend", CommandCode::prepend},
      {"?", "help", CommandCode::help},
      {"h", "help", CommandCode::help},
      {"m", "merge", CommandCode::merge},
      {"Replace_In_List", "replace_in_list", CommandCode::replace_in_list},
      {"R", "", CommandCode::none},
      {"rd", "", CommandCode::none},
      {"", "", CommandCode::none},
      {"x", "", CommandCode::none},
      {"merge ", "", CommandCode::none},
  };
  for (const auto& c : cases) {
    const CommandEntry* row = find_row(c.word, kCommandTable.size());
    if (c.name.empty()) {
      EXPECT_EQ(row, nullptr) << c.word;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.word;
    EXPECT_EQ(row->name, c.name);
    EXPECT_EQ(row->code, c.code);
  }
}

TEST(CommandTable, SearchesOnlyTheRowsItIsGiven) {
  EXPECT_EQ(find_row("v", kCommandTable.size() - 1), nullptr);
  EXPECT_NE(find_row("v", kCommandTable.size()), nullptr);
  EXPECT_EQ(find_row("r", 0), nullptr);
}

}  // namespace
}  // namespace quillbox::cli
