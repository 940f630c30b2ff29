#include "cli/program_name.h"

#include <gtest/gtest.h>

namespace quillbox::cli {
namespace {

TEST(ProgramName, KeepsThePartAfterTheLastSeparator) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\TOOLS\\QB.EXE", "QB.EXE"}, {"a\\b\\", ""},    {"/usr/bin/quillbox", "quillbox"},
      {"./Qb.Exe", "Qb.Exe"},          {"x\\y/z", "y/z"}, {"x/y\\z", "z"},
      {"quillbox", "quillbox"},        {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(program_name_of(c.path), c.name) << c.path;
  }
}

}  // namespace
}  // namespace quillbox::cli
