#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <cstdint>
#include <quillbox/edits.hpp>
#include <string>
#include <vector>

#include "pass_harness.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::join_lines;
using Names = std::vector<std::string>;

TEST(CleanUp, DropsCommentsEmptyLinesAndBlankLinesOnly) {
  struct Case {
    std::vector<std::string> old_lines;
    std::vector<std::string> new_lines;
  };
  const Case cases[] = {
      {{"[S]", "; note", "", "a=1", "   "}, {"[S]", "a=1"}},
      {{"; only", "", ";x"}, {}},
      {{"\ftext", "\t \v", "\fx=1"}, {"\ftext", "\fx=1"}},
      {{"  k=1", "\t; indented comment", " \t text"},
       {"  k=1", "\t; indented comment", " \t text"}},
      {{"\r y", "\r ", "x"}, {"\r y", "\r ", "x"}},
      {{"[S]", " ", "\v"}, {"[S]"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::run_clean_up(join_lines(c.old_lines)).text, join_lines(c.new_lines));
  }
}

TEST(CleanUp, ResultIsTheNewSize) {
  const std::vector<std::string> lines = {"[S]", "; note", "", "a=1", "   "};
  EXPECT_EQ(test::run_clean_up(join_lines(lines)).result, 8);
  EXPECT_EQ(test::run_clean_up(join_lines(lines, "\r\n")).result, 10);
  EXPECT_EQ(test::run_clean_up("; x\n\n").result, 0);
  // A last line without a line feed is kept whole, with a line end.
  EXPECT_EQ(test::run_clean_up("[S]\na=1").text, "[S]\na=1\n");
  std::string big;
  for (int i = 0; i < 70000; ++i) big += "k=1\n";
  EXPECT_EQ(test::run_clean_up(big).result, 32767);
}

TEST(CleanUp, ReplacesTheProfile) {
  test::TempDir dir;
  dir.write("p.ini", "\xEF\xBB\xBF[S]\r\n; note\r\n\r\na=1\r\n   \r\n");
  EXPECT_EQ(clean_up_profile(dir.file("p.ini").c_str()), 13);
  EXPECT_EQ(dir.read("p.ini"), "\xEF\xBB\xBF[S]\r\na=1\r\n");
  EXPECT_EQ(dir.entries(), Names{"p.ini"});
  dir.write("q.ini", ";\n\n");
  EXPECT_EQ(clean_up_profile(dir.file("q.ini").c_str()), 0);
  EXPECT_EQ(dir.read("q.ini"), "");
}

TEST(CleanUp, MissingOrEmptyPathTouchesNothing) {
  test::TempDir dir;
  EXPECT_EQ(clean_up_profile(dir.file("p.ini").c_str()), 0);
  EXPECT_EQ(clean_up_profile(""), 0);
  EXPECT_EQ(clean_up_profile(nullptr), 0);
  EXPECT_EQ(dir.entries(), Names{});
}

// clean_up() leaves what the command leaves and gives its result; it
// writes only a profile that holds something to drop.
TEST(CleanUpApi, CleansAsTheCommandDoes) {
  test::TempDir dir;
  dir.write("p.ini", "\xEF\xBB\xBF[S]\r\n; note\r\n\r\na=1\r\n   \r\n");
  Result<Applied> cleaned = clean_up(dir.file("p.ini"));
  ASSERT_TRUE(cleaned);
  EXPECT_EQ(cleaned->results, std::vector<std::int16_t>{13});
  EXPECT_EQ(cleaned->changed, std::vector<bool>{true});
  EXPECT_TRUE(cleaned->written);
  EXPECT_EQ(dir.read("p.ini"), "\xEF\xBB\xBF[S]\r\na=1\r\n");

  Result<Applied> again = clean_up(dir.file("p.ini"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->results, std::vector<std::int16_t>{13});
  EXPECT_EQ(again->changed, std::vector<bool>{false});
  EXPECT_FALSE(again->written);
  EXPECT_EQ(dir.entries(), Names{"p.ini"});
}

TEST(CleanUpApi, AMissingProfileStaysMissingAndAnEmptyNameIsRefused) {
  test::TempDir dir;
  Result<Applied> missing = clean_up(dir.file("p.ini"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->results, std::vector<std::int16_t>{0});
  EXPECT_FALSE(missing->written);
  Result<Applied> unnamed = clean_up("");
  ASSERT_FALSE(unnamed);
  EXPECT_EQ(unnamed.error(), Error::refused);
  EXPECT_EQ(unnamed.message(), "the file name is empty");
  EXPECT_EQ(dir.entries(), Names{});
}

}  // namespace
}  // namespace quillbox
