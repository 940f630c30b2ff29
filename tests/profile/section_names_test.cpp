#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <string>

#include "support/temp_dir.h"

namespace quillbox {
namespace {

using namespace std::string_literals;
using test::TempDir;

struct Case {
  std::string text;
  std::int16_t size;
  std::string bytes;  // the whole buffer afterwards, '#' where untouched
  std::int16_t result;
};

TEST(SectionNames, ListsEveryHeaderLineInFileOrder) {
  const Case cases[] = {
      {"[A]\nx=1\n[B]\n; [C]\n[A]\n", 10, "A\0B\0A\0\0###"s.substr(0, 10), 3},
      {"[ A ] ; main\n[A\n", 10, " A \0A\0\0###"s, 2},
      {"  [A]\n;[B]\nk=[C]\n", 4, "\0###"s, 0},  // no header line: an empty list
      {"[A]\n[]\n[B]\n", 8, "A\0\0B\0\0##"s, 3},
      {"[\n", 4, "\0\0##"s, 1},
      {"[A]\n[B]", 6, "A\0B\0\0#"s, 2},  // the last line needs no line feed
      {"\xEF\xBB\xBF[A]\r\n", 4, "A\0\0#"s, 1},
      {"", 3, "\0##"s, 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.write("p.ini", c.text);
    std::string buffer(static_cast<std::size_t>(c.size), '#');
    EXPECT_EQ(read_profile_section_names(buffer.data(), c.size, dir.file("p.ini").c_str()),
              c.result)
        << c.text;
    EXPECT_EQ(buffer, c.bytes) << c.text;
  }
}

TEST(SectionNames, NeverWritePastTheBufferAndCountOnlyWholeNames) {
  const std::string text = "[abc]\n[defg]\n[h]\n";
  const Case cases[] = {
      {text, 13, "abc\0defg\0h\0\0#"s.substr(0, 13), 3},
      {text, 12, "abc\0defg\0h\0\0"s, 3},
      {text, 11, "abc\0defg\0h\0"s, 3},  // 'h' fills the buffer, still whole
      {text, 10, "abc\0defg\0\0"s, 2},   // no room for 'h' after the closing name
      {text, 9, "abc\0defg\0"s, 2},
      {text, 8, "abc\0def\0"s, 1},  // 'defg' cut: not counted
      {text, 4, "abc\0"s, 1},
      {text, 3, "ab\0"s, 0},
      {text, 1, "\0"s, 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.write("p.ini", c.text);
    std::string buffer(static_cast<std::size_t>(c.size) + 4, '#');
    EXPECT_EQ(read_profile_section_names(buffer.data(), c.size, dir.file("p.ini").c_str()),
              c.result)
        << "size " << c.size;
    EXPECT_EQ(buffer, c.bytes + "####") << "size " << c.size;
  }
}

TEST(SectionNames, LeaveTheBufferAloneOnBadArgumentsOrAnUnreadableFile) {
  TempDir dir;
  dir.write("p.ini", "[A]\n");
  const std::string path = dir.file("p.ini");
  char buffer[4] = "###";
  EXPECT_EQ(read_profile_section_names(buffer, 0, path.c_str()), 0);
  EXPECT_EQ(read_profile_section_names(buffer, -5, path.c_str()), 0);
  EXPECT_EQ(read_profile_section_names(buffer, 4, nullptr), 0);
  EXPECT_EQ(read_profile_section_names(buffer, 4, ""), 0);
  EXPECT_EQ(read_profile_section_names(buffer, 4, dir.file("none").c_str()), 0);
  EXPECT_EQ(read_profile_section_names(nullptr, 4, path.c_str()), 0);
  EXPECT_STREQ(buffer, "###");
}

}  // namespace
}  // namespace quillbox
