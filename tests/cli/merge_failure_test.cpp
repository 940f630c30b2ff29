// A merge whose target cannot be replaced changes nothing and gives 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "merge.h"
#include "platform.h"
#include "support/run_program.h"

namespace quillbox::cli {
namespace {

using test::TempDir;

constexpr const char* kSource = "[A]\nx=1\n[B]\ny=2\n";
constexpr const char* kTarget = "[A]\r\nx=0\r\n";

class MergeFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("source.ini", kSource);
    dir_.write("target.ini", kTarget);
  }
  void TearDown() override { platform::calls() = platform::real_calls(); }

  std::int16_t merge() {
    return merge_profiles(dir_.file("target.ini").c_str(), dir_.file("source.ini").c_str());
  }
  void expect_untouched() {
    EXPECT_EQ(dir_.read("target.ini"), kTarget);
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"source.ini", "target.ini"}));
  }

  TempDir dir_;
};

TEST_F(MergeFailure, RenameFails) {
  platform::calls().rename = [](const char*, const char*) { return -1; };
  EXPECT_EQ(merge(), 0);
  expect_untouched();
}

TEST_F(MergeFailure, WriteFails) {
  platform::calls().write = [](int, const void*, size_t) -> ssize_t { return -1; };
  EXPECT_EQ(merge(), 0);
  platform::calls() = platform::real_calls();
  expect_untouched();
}

// The same refusals as the file system gives a user without permission.
int refuse_creation(const char* path, int flags, mode_t mode) {
  if ((flags & O_CREAT) != 0) {
    errno = EACCES;
    return -1;
  }
  return platform::real_calls().open(path, flags, mode);
}

int refuse_target(const char* path, int flags, mode_t mode) {
  if (std::string_view(path).ends_with("target.ini")) {
    errno = EACCES;
    return -1;
  }
  return platform::real_calls().open(path, flags, mode);
}

TEST_F(MergeFailure, NoFileCanBeCreated) {
  platform::calls().open = refuse_creation;
  EXPECT_EQ(merge(), 0);
  expect_untouched();
}

TEST_F(MergeFailure, TargetCannotBeOpened) {
  platform::calls().open = refuse_target;
  EXPECT_EQ(merge(), 0);
  platform::calls() = platform::real_calls();
  expect_untouched();
}

TEST_F(MergeFailure, ReadOnlyDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  chmod(dir_.path().c_str(), 0500);
  std::int16_t result = merge();
  chmod(dir_.path().c_str(), 0700);
  EXPECT_EQ(result, 0);
  expect_untouched();
}

TEST_F(MergeFailure, UnreadableTarget) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  chmod(dir_.file("target.ini").c_str(), 0200);
  std::int16_t result = merge();
  chmod(dir_.file("target.ini").c_str(), 0600);
  EXPECT_EQ(result, 0);
  expect_untouched();
}

TEST_F(MergeFailure, SuccessCountsTheSourceHeaders) {
  EXPECT_EQ(merge(), 2);
  EXPECT_EQ(dir_.read("target.ini"), "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
}

}  // namespace
}  // namespace quillbox::cli
