// The program's diff against the system's `diff -u` on the same two texts.
#include "cli/unified_diff.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::cli {
namespace {

std::string system_diff(const std::string& before, const std::string& after) {
  test::TempDir dir;
  dir.write("old", before);
  dir.write("new", after);
  const test::Outcome diff =
      test::launch({.args = {"-u", "--label", "p.ini", "--label", "p.ini", "old", "new"},
                    .directory = dir.path(),
                    .program = "/usr/bin/diff"});
  return diff.out;
}

// Twenty numbered lines, with line ends `end`.
std::string numbered(int from, int to, const std::string& end = "\n") {
  std::string text;
  for (int i = from; i <= to; ++i) {
    const std::string number = std::to_string(i);
    text.append("k").append(number).append(" = ").append(number).append(end);
  }
  return text;
}

TEST(UnifiedDiff, MatchesDiffU) {
  const std::string base = numbered(1, 20);
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {base, numbered(1, 9) + "k10 = changed\n" + numbered(11, 20)},
      {base, "[new]\n" + base},
      {base, base + "\n[new]\nk = v\n"},
      {base, numbered(2, 20)},
      {base, numbered(1, 19)},
      {base, numbered(1, 3) + numbered(5, 16) + "k17 = x\n" + numbered(18, 20)},
      // Changes six lines apart share a hunk; seven apart do not.
      {base, numbered(1, 4) + "x\n" + numbered(6, 11) + "y\n" + numbered(13, 20)},
      {base, numbered(1, 4) + "x\n" + numbered(6, 12) + "y\n" + numbered(14, 20)},
      {base, numbered(1, 5) + "a\nb\nc\n" + numbered(9, 20)},
      {base, numbered(1, 5) + numbered(9, 20)},
      {"", "[s]\nk = v\n"},
      {"[s]\nk = v\n", ""},
      {"[s]\nk = v", "[s]\nk = w"},
      {"[s]\nk = v", "[s]\nk = v\n"},
      {"[s]\nk = v\n", "[s]\nk = v\nj = w"},
      {numbered(1, 5, "\r\n"), numbered(1, 2, "\r\n") + "k3 = 9\r\n" + numbered(4, 5, "\r\n")},
      {"\xef\xbb\xbf[s]\nk = 1\n", "\xef\xbb\xbf[s]\nk = 2\n"},
      {"a\nb\nc\n", "c\nb\na\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unified_diff(c.before, c.after, "p.ini"), system_diff(c.before, c.after))
        << c.before << "\n=>\n"
        << c.after;
  }
}

TEST(UnifiedDiff, EqualTextsGiveNothing) {
  EXPECT_EQ(unified_diff("", "", "p.ini"), "");
  EXPECT_EQ(unified_diff("a\n", "a\n", "p.ini"), "");
}

// A change of every line is too scattered to search: it still diffs right.
TEST(UnifiedDiff, WholeRewriteIsOneHunk) {
  const std::string before = numbered(1, 3000);
  std::string after;
  for (int i = 1; i <= 3000; ++i) after.append("z").append(std::to_string(i)).append("\n");
  const std::string diff = unified_diff(before, after, "p.ini");
  EXPECT_TRUE(diff.starts_with("--- p.ini\n+++ p.ini\n@@ -1,3000 +1,3000 @@\n-k1 = 1\n"));
  EXPECT_EQ(diff.size(), system_diff(before, after).size());
}

}  // namespace
}  // namespace quillbox::cli
