#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pass_harness.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using Names = std::vector<std::string>;

constexpr int kWriters = 6;
constexpr int kKeysEach = 12;

std::string key_of(int writer, int key) {
  std::string name = "w";
  name += std::to_string(writer);
  name += 'k';
  name += std::to_string(key);
  return name;
}

// In a child process: writes this writer's keys, then ends with status 0
// when every write did its work.
[[noreturn]] void run_writer(int writer, const std::string& file) {
  alarm(60);  // a writer that hangs dies instead of holding up the test
  int status = 0;
  for (int key = 0; key < kKeysEach; ++key) {
    std::string name = key_of(writer, key);
    if (write_profile_string("S", name.c_str(), "v", file.c_str()) != 1) status = 1;
  }
  _exit(status);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(ConcurrentWriters, EveryKeyLands) {
  for (bool exists_first : {true, false}) {
    test::TempDir dir;
    std::string file = dir.file("p.ini");
    if (exists_first) dir.write("p.ini", "[S]\nseed=1\n[T]\nx=1\n");
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) run_writer(writer, file);
      children.push_back(child);
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> lines = lines_of(dir.read("p.ini"));
    EXPECT_EQ(lines.front(), "[S]");
    for (int writer = 0; writer < kWriters; ++writer) {
      for (int key = 0; key < kKeysEach; ++key) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), key_of(writer, key) + "=v"), 1)
            << key_of(writer, key);
      }
    }
    std::size_t expected = kWriters * kKeysEach + 1 + (exists_first ? 3 : 0);
    EXPECT_EQ(lines.size(), expected);
    EXPECT_EQ(dir.entries(), Names{"p.ini"});
  }
}

}  // namespace
}  // namespace quillbox
