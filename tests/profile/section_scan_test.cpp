#include "profile/read/section_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_file.h"

namespace quillbox {
namespace {

struct Scan {
  bool found = false;
  std::vector<std::string> key_lines;
};

// Finds the section in text, read in blocks of block_size bytes, and
// collects the key lines that follow.
Scan scan(const std::string& text, std::string_view section, std::size_t block_size) {
  test::TextFile file(text);
  LineReader reader(file.fd(), block_size);
  Scan result;
  result.found = find_section(reader, section);
  std::string_view line;
  while (result.found && next_key_line(reader, line)) result.key_lines.emplace_back(line);
  return result;
}

std::string many_sections(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "[N" + std::to_string(i) + "]\nkey=[value " + std::to_string(i) + "]\n; [note]\n\n";
  }
  return text;
}

struct Case {
  std::string text;
  bool found;
  std::vector<std::string> key_lines;
};

// The section is found by the first byte of its header line only, whatever
// the block boundaries and however many lines come before it.
TEST(SectionScan, FindsTheHeaderLineAtAnyBlockSize) {
  using namespace std::string_literals;
  const Case cases[] = {
      {"a=[x]\n[S]\nk=1\n", true, {"k=1"}},
      {"a=1\n [S]\nk=1\n", false, {}},     // an indented header opens nothing
      {"a=1\r[S]\nk=1\n", false, {}},      // a lone CR does not end a line
      {"a=1\n\x1a[S]\nk=1\n", false, {}},  // nothing after Ctrl-Z counts
      {"\xEF\xBB\xBF[S]\r\nk=1\r\n", true, {"k=1"}},
      {"[S]\nk=1\n[S]\nk=2\n", true, {"k=1"}},
      {"[[S]\nk=1\n[S]\nk=2", true, {"k=2"}},
      {"x=" + std::string(300, '[') + "\n[T]\nt=1\n[s]\nk=2\n;c\nj=3\n[U]\nu=1\n",
       true,
       {"k=2", "j=3"}},
      {many_sections(300) + "[S]\nlast=1\n", true, {"last=1"}},
      {many_sections(300), false, {}},
  };
  // From 4 bytes up: the byte-order mark must come within the first block.
  const std::size_t block_sizes[] = {4, 5, 6, 7, 8, 13, 64, 4096, 128 * 1024};
  for (const Case& c : cases) {
    for (std::size_t block_size : block_sizes) {
      Scan got = scan(c.text, "S", block_size);
      EXPECT_EQ(got.found, c.found) << c.text.substr(0, 40) << " block " << block_size;
      EXPECT_EQ(got.key_lines, c.key_lines) << c.text.substr(0, 40) << " block " << block_size;
    }
  }
}

}  // namespace
}  // namespace quillbox
