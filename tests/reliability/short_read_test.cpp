// Reads may return fewer bytes than asked for: the line reader gives the same
// lines whatever the size of each read, a byte-order mark included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "reliability/profile_files.h"
#include "support/temp_dir.h"
#include "text/line_reader.h"

namespace quillbox::test {
namespace {

TEST(ShortReads, ByteOrderMarkSplitOverReadsIsStillAMark) {
  TempDir dir;
  write_file(dir.file("p.ini"), "\xEF\xBB\xBF[S]\r\nk=v\r\n");
  for (std::size_t block : {1, 2, 3, 4, 5, 64}) {
    int fd = open(dir.file("p.ini").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    LineReader reader(fd, block);
    EXPECT_TRUE(reader.had_byte_order_mark()) << "reads of " << block;
    EXPECT_TRUE(reader.first_line_ends_with_crlf()) << "reads of " << block;
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line)) lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"[S]", "k=v"})) << "reads of " << block;
    EXPECT_FALSE(reader.failed());
    close(fd);
  }
}

TEST(ShortReads, TextThatIsOnlyPartOfAMarkIsText) {
  TempDir dir;
  write_file(dir.file("p.ini"), "\xEF\xBBx");
  int fd = open(dir.file("p.ini").c_str(), O_RDONLY | O_CLOEXEC);
  LineReader reader(fd, 1);
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line, "\xEF\xBBx");
  EXPECT_FALSE(reader.had_byte_order_mark());
  close(fd);
}

}  // namespace
}  // namespace quillbox::test
