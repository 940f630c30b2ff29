#include "cli/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace quillbox::cli {
namespace {

using Kind = JsonValue::Kind;

TEST(JsonReader, ReadsAnArrayOfEditObjects) {
  const JsonValues read = read_json_values(
      R"([{"op": "set", "section": "PHP", "key": "memory_limit", "value": "256M"},)"
      "\n"
      R"( {"op":"unset","all":true,"n":-1.5e3,"none":null,"list":[1,[]]}])");
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.values.size(), 1u);
  const JsonValue& edits = read.values[0];
  ASSERT_EQ(edits.kind, Kind::array);
  ASSERT_EQ(edits.items.size(), 2u);
  EXPECT_EQ(edits.items[0].member("value")->text, "256M");
  EXPECT_EQ(edits.items[1].member("op")->text, "unset");
  EXPECT_TRUE(edits.items[1].member("all")->boolean);
  EXPECT_EQ(edits.items[1].member("n")->text, "-1.5e3");
  EXPECT_EQ(edits.items[1].member("none")->kind, Kind::null);
  EXPECT_EQ(edits.items[1].member("list")->items.size(), 2u);
  EXPECT_EQ(edits.items[1].member("missing"), nullptr);
}

TEST(JsonReader, ReadsOneObjectALine) {
  const JsonValues read = read_json_values("{\"op\": \"set\"}\r\n\n{\"op\": \"add\"}\n");
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.values.size(), 2u);
  EXPECT_EQ(read.values[1].member("op")->text, "add");
  EXPECT_TRUE(read_json_values(" \n").values.empty());
}

TEST(JsonReader, DecodesEscapes) {
  const struct {
    std::string_view json;
    std::string_view text;
  } cases[] = {
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u00e9\u20AC")", "\xc3\xa9\xe2\x82\xac"},
      {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
      {R"("\udcff\udc80")", "\xff\x80"},
      {R"("\ud800x")", "\xed\xa0\x80x"},
      {R"("\ud800\u0041")",
       "\xed\xa0\x80"
       "A"},
      {R"("\u0000")", std::string_view("\0", 1)},
      {"\"raw \xff bytes\"", "raw \xff bytes"},
  };
  for (const auto& c : cases) {
    const JsonValues read = read_json_values(c.json);
    ASSERT_EQ(read.error, "") << c.json;
    EXPECT_EQ(read.values.at(0).text, c.text) << c.json;
  }
}

TEST(JsonReader, RefusesWhatIsNoJsonAndSaysWhere) {
  const struct {
    std::string_view json;
    std::size_t line;
  } cases[] = {
      {"{\"op\": \"set\",}", 1},
      {"[1, 2", 1},
      {"\n\n{\"a\" 1}", 3},
      {"\"unclosed", 1},
      {"\"a\tb\"", 1},
      {R"("\x")", 1},
      {R"("\u12")", 1},
      {"tru", 1},
      {"{1: 2}", 1},
      {"-", 1},
      {"1.", 1},
      {"{} x", 1},
  };
  for (const auto& c : cases) {
    const JsonValues read = read_json_values(c.json);
    EXPECT_NE(read.error, "") << c.json;
    EXPECT_EQ(read.line, c.line) << c.json;
    EXPECT_TRUE(read.values.empty()) << c.json;
  }
}

TEST(JsonReader, LimitsNesting) {
  EXPECT_EQ(read_json_values(std::string(64, '[') + std::string(64, ']')).error, "");
  EXPECT_NE(read_json_values(std::string(65, '[') + std::string(65, ']')).error, "");
  EXPECT_NE(read_json_values(std::string(100000, '[')).error, "");
}

}  // namespace
}  // namespace quillbox::cli
