// What stops the option-taking commands on POSIX systems, and their
// statuses: a lock another writer holds past --lock-timeout, a file this
// user may not read or write, a write cut short by the file-size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "cli/cli_support.h"

namespace quillbox::test {
namespace {

const std::string kProfile = "[PHP]\nmemory_limit = 128M\n";

void expect_one_message(const Outcome& run) {
  EXPECT_TRUE(std::regex_match(run.err, std::regex("quillbox : [^\n]+\n"))) << run.err;
}

TEST(ModernFailures, ALockHeldPastTheTimeoutIsStatus4) {
  TempDir dir;
  dir.write("p.ini", kProfile);
  const int holder = ::open(dir.file("p.ini").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", "--lock-timeout=0.2", "p.ini", "PHP", "memory_limit", "1G"},
        std::vector<std::string>{"unset", "--lock-timeout", "0", "p.ini", "PHP"}}) {
    const Outcome run = run_in(dir, args);
    EXPECT_EQ(run.status, 4) << args[0];
    expect_one_message(run);
  }
  const Outcome apply = run_in(dir, {"apply", "--lock-timeout=0.2", "p.ini"},
                               R"({"op": "add", "section": "PHP", "key": "k", "value": "v"})");
  EXPECT_EQ(apply.status, 4);
  ::close(holder);
  EXPECT_EQ(dir.read("p.ini"), kProfile);
  EXPECT_EQ(run_in(dir, {"set", "p.ini", "PHP", "memory_limit", "1G"}).status, 0);
}

TEST(ModernFailures, AFileThisUserMayNotReadOrWrite) {
  const std::optional<uid_t> user = unprivileged_user();
  if (!user) GTEST_SKIP() << "cannot run as another user here";
  const struct {
    mode_t mode;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {0000, {"get", "p.ini", "PHP", "memory_limit"}, 3},
      {0000, {"get", "p.ini"}, 3},
      {0000, {"set", "-n", "p.ini", "PHP", "memory_limit", "1G"}, 3},
      {0444, {"set", "p.ini", "PHP", "memory_limit", "1G"}, 4},
      {0444, {"unset", "p.ini", "PHP"}, 4},
      {0444, {"get", "p.ini", "PHP", "memory_limit"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " of a profile of mode " + std::to_string(c.mode));
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    dir.write("p.ini", kProfile);
    ASSERT_EQ(chmod(dir.file("p.ini").c_str(), c.mode), 0);
    const Outcome run = launch({.args = c.args, .directory = dir.path(), .user = user});
    EXPECT_EQ(run.status, c.status);
    if (c.status >= 2) expect_one_message(run);
    EXPECT_EQ(dir.read("p.ini"), kProfile);
  }
}

// A write that the file-size limit cuts short fails, and the profile stays.
TEST(ModernFailures, AWriteCutShortIsStatus4) {
  TempDir dir;
  dir.write("p.ini", kProfile);
  Launch run{.args = {"set", "p.ini", "PHP", "memory_limit", std::string(4096, 'x')},
             .directory = dir.path()};
  run.file_size_limit_bytes = 1024;
  const Outcome got = launch(run);
  EXPECT_EQ(got.status, 4);
  expect_one_message(got);
  EXPECT_EQ(dir.read("p.ini"), kProfile);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
}

}  // namespace
}  // namespace quillbox::test
