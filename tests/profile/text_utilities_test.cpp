#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <cstdlib>
#include <string>

namespace quillbox {
namespace {

using namespace std::string_literals;

TEST(MatchName, ComparesUpToTheDelimiterWithAToZFolded) {
  struct Case {
    const char* line;
    const char* name;
    char delimiter;
    std::int16_t result;
  };
  const Case cases[] = {
      {"abc", "ABC", '=', 4},         // no delimiter: the whole line is the name
      {"abc=1", "ab", '=', 0},        // a prefix is not the name
      {"=1", "", '=', 1},             // the empty name matches a leading delimiter
      {"", "", '=', 1},               // ... and an empty line
      {"Colors]", "colors", ']', 7},  // header text after its "["
      {"Colors] ; main", "COLORS", ']', 7},
      {" Colors ]", "Colors", ']', 0},  // blanks inside the brackets belong to the name
      {" Colors ]", " Colors ", ']', 9},
      {"Width =10", "Width", '=', 0},  // blanks before the delimiter belong to the name
      {"Width =10", "width ", '=', 7},
      {"a=b", "a=b", '=', 0},                // a name holding its delimiter never matches
      {"\xC9t\xE9=1", "\xE9t\xE9", '=', 0},  // accented letters are not folded
      {"\xC9t\xE9=1", "\xC9T\xC9", '=', 0},
      {"\xC9t\xE9=1", "\xC9T\xE9", '=', 4},
      {"[x]", "[x", ']', 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(match_name(c.line, c.name, c.delimiter), c.result)
        << "line '" << c.line << "' name '" << c.name << "'";
  }
  EXPECT_EQ(match_name(nullptr, "a", '='), 0);
  EXPECT_EQ(match_name("a", nullptr, '='), 0);
}

TEST(MatchName, SaturatesALongNameLength) {
  std::string name(40000, 'k');
  EXPECT_EQ(match_name((name + "=1").c_str(), name.c_str(), '='), 32767);
}

TEST(CopyBounded, StoresAtMostNMinusOneCharactersAndFillsAllNBytes) {
  struct Case {
    const char* source;
    std::int16_t n;
    std::string bytes;  // all n bytes of the destination afterwards
  };
  const Case cases[] = {
      {"abcdef", 4, "abc\0"s}, {"abcdef", 1, "\0"s}, {"ab", 6, "ab\0\0\0\0"s},
      {"abc", 4, "abc\0"s},    {"", 3, "\0\0\0"s},
  };
  for (const Case& c : cases) {
    std::string destination(8, '#');
    EXPECT_EQ(copy_bounded(destination.data(), c.source, c.n), destination.data());
    EXPECT_EQ(destination, c.bytes + std::string(8 - c.bytes.size(), '#')) << c.source;
  }
}

TEST(CopyBounded, LeavesTheDestinationAloneWithoutRoom) {
  std::string destination = "xy";
  copy_bounded(destination.data(), "abc", 0);
  copy_bounded(destination.data(), "abc", -3);
  EXPECT_EQ(destination, "xy");
}

TEST(AllocateCopy, HoldsAtMostNCharactersInNPlusOneBytes) {
  struct Case {
    std::int16_t n;
    const char* source;
    std::string bytes;  // the whole block
  };
  const Case cases[] = {
      {5, "abcdefgh", "abcde\0"s}, {5, "ab", "ab\0\0\0\0"s}, {0, "abc", "\0"s},
      {3, nullptr, "\0\0\0\0"s},   {-1, "abc", "\0"s},  // a negative size holds the empty string
  };
  for (const Case& c : cases) {
    char* block = allocate_copy(c.n, c.source);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, c.bytes.size()), c.bytes);
    std::free(block);
  }
  char* large = allocate_copy(10240, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(std::string(large, 10241), std::string(10241, '\0'));
  std::free(large);
}

TEST(ParseNumber, ChoosesTheFormByTheFirstCharacter) {
  struct Case {
    const char* text;
    std::int32_t result;
  };
  const Case cases[] = {
      {"0x1F", 31},
      {"0X1f", 31},
      {"0x", 0},
      {"0xg", 0},
      {"0xFFFF", 65535},
      {"0x10001", 1},  // hexadecimal keeps its low 16 bits
      {"017", 15},
      {"0178", 15},
      {"08", 0},
      {"09", 0},
      {"0200001", 1},  // octal keeps its low 16 bits
      {"0", 0},
      {"0a", 0},
      {"%101", 5},
      {"%10x", 2},
      {"%2", 0},
      {"%", -1},
      {"%%", -1},
      {"%11111111111111111111111111111111", -1},   // 32 ones
      {"%111111111111111111111111111111110", -2},  // only the last 32 digits count
      {"123abc", 123},
      {"2147483647", 2147483647},
      {"4294967295", -1},  // decimal wraps at 32 bits
      {"A", 65},
      {"-5", 45},
      {"\xFF", -1},
      {"\x80x", -128},
      {"", -1},
      {nullptr, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_number(c.text), c.result) << (c.text ? c.text : "(absent)");
  }
}

TEST(IsBase2Digit, AcceptsOnlyZeroAndOne) {
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(is_base2_digit(static_cast<char>(c)), c == '0' || c == '1' ? 1 : 0) << c;
  }
}

}  // namespace
}  // namespace quillbox
