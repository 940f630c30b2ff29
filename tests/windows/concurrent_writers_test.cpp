// Writers of one profile started at once are serialised, whichever name
// each gives it: every key of every writer lands, and no temporary file is
// left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr int kWriters = 8;
constexpr int kRounds = 4;

std::string key_of(int writer, int round) {
  return std::string("w").append(std::to_string(writer)).append("r").append(std::to_string(round));
}

TEST(WindowsConcurrentWriters, EveryKeyOfEveryWriterLands) {
  TempDir dir;
  // Its full path, its name in the working directory, and the name in
  // another case with "/" for "\\".
  std::string other_case = dir.file("P.INI");
  for (char& c : other_case)
    c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string names[] = {dir.file("p.ini"), "p.ini", other_case};
  std::vector<std::string> expected = {"[S]"};
  for (int round = 0; round < kRounds; ++round) {
    std::vector<Process> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
      const std::string key = key_of(writer, round);
      const std::string& name = names[static_cast<std::size_t>(writer) % std::size(names)];
      writers.push_back(start(
          {.args = {"write", name, "S", key, std::to_string(round)}, .directory = dir.path()}));
      expected.push_back(key + "=" + std::to_string(round));
    }
    for (Process writer : writers) EXPECT_EQ(finish(writer, 60).status, 1) << "round " << round;
  }
  std::vector<std::string> lines;
  const std::string text = dir.read("p.ini");
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "[S]");
  std::sort(lines.begin() + 1, lines.end());
  std::sort(expected.begin() + 1, expected.end());
  EXPECT_EQ(lines, expected);
  // The writer that created the profile gave it the case of its name.
  const std::vector<std::string> entries = dir.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries.front() == "p.ini" || entries.front() == "P.INI") << entries.front();
}

}  // namespace
}  // namespace quillbox::test
