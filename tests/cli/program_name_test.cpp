#include "cli/program_name.h"

#include <gtest/gtest.h>

namespace quillbox::cli {
namespace {

TEST(TakeProgramName, KeepsThePartAfterTheLastSeparator) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\TOOLS\\QB.EXE", "QB.EXE"}, {"a\\b\\", ""},    {"/usr/bin/quillbox", "quillbox"},
      {"./Qb.Exe", "Qb.Exe"},          {"x\\y/z", "y/z"}, {"x/y\\z", "z"},
      {"quillbox", "quillbox"},        {"", ""},
  };
  for (const auto& c : cases) {
    std::string out = "old";
    take_program_name(c.path, out);
    EXPECT_EQ(out, c.name) << c.path;
  }
}

}  // namespace
}  // namespace quillbox::cli
