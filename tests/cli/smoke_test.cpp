#include <gtest/gtest.h>

#include "support/run_program.h"

namespace quillbox::test {
namespace {

TEST(Program, RunsAndFeedsStandardInput) {
  TempDir dir;
  ProgramResult result = run_program({.args = {}, .input = "x", .directory = dir.path()});
  EXPECT_GE(result.status, 0);
}

}  // namespace
}  // namespace quillbox::test
