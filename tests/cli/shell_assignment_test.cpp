#include "cli/shell_assignment.h"

#include <gtest/gtest.h>

namespace quillbox::cli {
namespace {

TEST(ShellAssignment, NamesHoldOnlyWhatAShellNameHolds) {
  const struct {
    std::string_view key;
    std::string_view name;
  } cases[] = {
      {"memory_limit", "memory_limit"},
      {"bind-address", "bind_address"},
      {"Name[de]", "Name_de_"},
      {"2fa", "_2fa"},
      {"", "_"},
      {"a b.c", "a_b_c"},
      {"\xc3\xa9t\xc3\xa9", "__t__"},
      {"_x9", "_x9"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell_name(c.key), c.name) << c.key;
}

TEST(ShellAssignment, QuotesEveryByte) {
  EXPECT_EQ(shell_quoted(""), "''");
  EXPECT_EQ(shell_quoted("it's $HOME \\ `x`"), "'it'\\''s $HOME \\ `x`'");
}

}  // namespace
}  // namespace quillbox::cli
