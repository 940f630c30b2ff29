// The merge reads its source by the line rules, however the source's lines
// end and wherever they fall in the reads of the file.
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <string>

#include "support/native_new_lines.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

struct Case {
  const char* what;
  std::string source;
  std::string merged;  // the target, missing before the merge, afterwards (in LF)
};

// Lines of both endings in every read, long lines across reads, and lines
// that run exactly up to the end of a read.
std::string large_source(bool mostly_crlf) {
  std::string text = "[A]\n";
  for (int i = 0; i < 30000; ++i) {
    std::string number = std::to_string(i);
    text.append("k").append(number).append("=v").append(number);
    text.append((i % 7 != 0) == mostly_crlf ? "\r\n" : "\n");
  }
  return text.append("long=").append(300000, 'x').append("\r\n");
}

std::string large_merged() {
  std::string text = "[A]\n";
  for (int i = 0; i < 30000; ++i) {
    std::string number = std::to_string(i);
    text.append("k").append(number).append("=v").append(number).append("\n");
  }
  return text.append("long=").append(300000, 'x').append("\n");
}

TEST(MergeSource, IsReadByTheLineRules) {
  const Case cases[] = {
      {"mark, CR LF and LF, a CR inside a key or value (not copied), a CR ending the text",
       "\xEF\xBB\xBF[A]\r\nx=1\r\ny=2\n[B]\nz= 3\r\n;c\r\nk\r=v\r\nj=a\rb\nlast=9\r",
       "[A]\nx=1\ny=2\n\n[B]\nz=3\nlast=9\n"},
      {"Ctrl-Z ends the text", "[A]\r\nx=1\r\n\x1a[B]\r\ny=2\r\n", "[A]\nx=1\n"},
      {"mostly LF", large_source(false), large_merged()},
      {"mostly CR LF", large_source(true), large_merged()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("source.ini", c.source);
    std::string target = dir.file("target.ini");
    EXPECT_GT(merge_profiles(target.c_str(), dir.file("source.ini").c_str()), 0);
    EXPECT_EQ(dir.read("target.ini"), native_new_lines(c.merged));
  }
}

}  // namespace
}  // namespace quillbox::test
