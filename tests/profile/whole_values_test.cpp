#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <string>
#include <vector>

#include "fault_injection.h"
#include "platform/platform.h"
#include "profile/engine.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using namespace std::string_literals;
using test::TempDir;

TEST(FindProfileValue, FollowsTheReadersRulesWithoutALengthLimit) {
  const std::string long_value = std::string(100000, 'v') + "=still the value  ";
  struct Case {
    std::string text;
    const char* section;
    const char* key;
    bool found;
    std::string value;
  };
  const Case cases[] = {
      {"[A]\nk=" + long_value + "\n", "a", "K", true, long_value},
      {"[A]\nk=" + long_value, "A", "k", true, long_value},
      {"[A]\nk=\nk=5\n", "A", "k", false, ""},
      {"[A]\nx=1\n[B]\n[A]\nk=2\n", "A", "k", false, ""},
      {"[A]\nk = 1\n", "A", "k", false, ""},
      {"[A]\nk = 1\n", "A", "k ", true, "1"},
      {"[A]\nk=a\0b\n"s, "A", "k", true, "a\0b"s},  // NUL bytes are kept
      {"[A]\nk=1\n", "", "k", false, ""},
      {"[A]\nk=1\n", "A", "", false, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.write("p.ini", c.text);
    std::string value = "stale";
    EXPECT_EQ(find_profile_value(dir.file("p.ini").c_str(), c.section, c.key, value), c.found)
        << c.text.substr(0, 40);
    EXPECT_EQ(value, c.value) << c.text.substr(0, 40);
  }
  std::string value = "stale";
  EXPECT_FALSE(find_profile_value(dir.file("none").c_str(), "A", "k", value));
  EXPECT_EQ(value, "");
}

TEST(ListProfileKeys, GivesTheKeyNamesOfTheFirstSectionWhole) {
  TempDir dir;
  std::string long_name(70000, 'k');
  dir.write("p.ini", "[A]\n" + long_name + "=1\n  b c =2\n; d=3\n=4\nnote\n[A]\ne=5\n");
  std::vector<std::string> names = {"stale"};
  ASSERT_TRUE(list_profile_keys(dir.file("p.ini").c_str(), "a", names));
  EXPECT_EQ(names, (std::vector<std::string>{long_name, "b c ", ""}));

  dir.write("q.ini", "[A]\n; only a comment\n[B]\nk=1\n");
  EXPECT_FALSE(list_profile_keys(dir.file("q.ini").c_str(), "A", names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(list_profile_keys(dir.file("q.ini").c_str(), "C", names));
  EXPECT_FALSE(list_profile_keys(dir.file("q.ini").c_str(), "", names));
  EXPECT_FALSE(list_profile_keys(dir.file("none").c_str(), "A", names));
}

// Makes every read after the first one fail while it lives.
class FailingReads {
 public:
  FailingReads() {
    reads_left = 1;
    platform::calls().read = [](int fd, void* buffer, size_t count) -> ssize_t {
      if (reads_left-- > 0) return platform::real_calls().read(fd, buffer, count);
      errno = EIO;
      return -1;
    };
  }

 private:
  static inline int reads_left = 0;
  test::SystemCallsRestored restored_;
};

TEST(WholeValues, AReadErrorIsNotAnAnswer) {
  TempDir dir;
  // Longer than one block, so that the reader has to read a second time.
  std::string text = "[A]\nk=1\n" + std::string(1 << 20, ';') + "\n[B]\nj=2\n";
  dir.write("p.ini", text);
  const std::string path = dir.file("p.ini");
  std::vector<std::string> names;
  {
    FailingReads failing;
    EXPECT_FALSE(list_profile_sections(path.c_str(), names));
    EXPECT_TRUE(names.empty());
  }
  {
    FailingReads failing;
    EXPECT_FALSE(list_profile_keys(path.c_str(), "B", names));
  }
  {
    FailingReads failing;
    std::string value;
    EXPECT_FALSE(find_profile_value(path.c_str(), "B", "j", value));
  }
  {
    FailingReads failing;
    char buffer[4];
    EXPECT_EQ(read_profile_string("B", "j", "d", buffer, 4, path.c_str()), 1);
    EXPECT_STREQ(buffer, "d");
  }
}

}  // namespace
}  // namespace quillbox
