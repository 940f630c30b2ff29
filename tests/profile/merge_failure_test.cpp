// A merge whose target cannot be replaced changes nothing and gives 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fault_injection.h"
#include "platform/platform.h"
#include "platform/posix/system_calls.h"
#include "support/temp_dir.h"

namespace quillbox {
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

  std::int16_t merge() {
    return merge_profiles(dir_.file("target.ini").c_str(), dir_.file("source.ini").c_str());
  }
  void expect_untouched() {
    EXPECT_EQ(dir_.read("target.ini"), kTarget);
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"source.ini", "target.ini"}));
  }

  TempDir dir_;
  test::SystemCallsRestored restored_;
};

TEST_F(MergeFailure, RenameFails) {
  platform::calls().renameat = [](int, const char*, int, const char*) { return -1; };
  EXPECT_EQ(merge(), 0);
  expect_untouched();
}

TEST_F(MergeFailure, WriteFails) {
  platform::calls().write = [](int, const void*, size_t) -> ssize_t { return -1; };
  EXPECT_EQ(merge(), 0);
  expect_untouched();
}

// The same refusals as the file system gives a user without permission.
int refuse_creation(int directory, const char* path, int flags, mode_t mode) {
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    errno = EACCES;
    return -1;
  }
  return platform::real_calls().openat(directory, path, flags, mode);
}

int refuse_target(const char* path, int flags, mode_t mode) {
  if (std::string_view(path).ends_with("target.ini")) {
    errno = EACCES;
    return -1;
  }
  return platform::real_calls().open(path, flags, mode);
}

TEST_F(MergeFailure, NoFileCanBeCreated) {
  platform::calls().openat = refuse_creation;
  EXPECT_EQ(merge(), 0);
  expect_untouched();
}

TEST_F(MergeFailure, TargetCannotBeOpened) {
  platform::calls().open = refuse_target;
  EXPECT_EQ(merge(), 0);
  expect_untouched();
}

// The merges that must all give 0 without the rights to the target.
bool merges_refused(const TempDir& dir) {
  std::string source = dir.file("source.ini");
  return merge_profiles(dir.file("locked/t.ini").c_str(), source.c_str()) == 0 &&
         merge_profiles(dir.file("locked/new.ini").c_str(), source.c_str()) == 0 &&
         merge_profiles(dir.file("open/t.ini").c_str(), source.c_str()) == 0;
}

// Root passes every permission check, so under root the merges run in a
// child process that has given up its rights first.
TEST(MergePermissions, TargetWithoutRightsIsLeftAlone) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("locked").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("open").c_str(), 0777), 0);
  dir.write("source.ini", kSource);
  dir.write("locked/t.ini", kTarget);
  dir.write("open/t.ini", kTarget);
  ASSERT_EQ(chmod(dir.file("source.ini").c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir.file("open/t.ini").c_str(), 0200), 0);
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(dir.file("locked").c_str(), 0555), 0);
    EXPECT_TRUE(merges_refused(dir));
  } else {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
      _exit(dropped && merges_refused(dir) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ASSERT_EQ(chmod(dir.file("locked").c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.file("open/t.ini").c_str(), 0644), 0);
  EXPECT_EQ(dir.read("locked/t.ini"), kTarget);
  EXPECT_EQ(dir.read("open/t.ini"), kTarget);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"locked", "open", "source.ini"}));
  EXPECT_FALSE(dir.exists("locked/new.ini"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("open"))) {
    EXPECT_EQ(entry.path().filename(), "t.ini");
  }
}

TEST_F(MergeFailure, SuccessCountsTheSourceHeaders) {
  EXPECT_EQ(merge(), 2);
  EXPECT_EQ(dir_.read("target.ini"), "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
}

}  // namespace
}  // namespace quillbox
