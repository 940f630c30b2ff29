#include "pass_harness.h"

#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include "profile/engine.h"
#include "text/line_writer.h"
#include "text_file.h"

namespace quillbox::test {
namespace {

template <typename Pass>
PassOutput run_pass(std::string_view old_text, std::size_t block_size, Pass pass) {
  TextFile in(old_text);
  TextFile out;
  PassOutput output;
  {
    LineReader reader(in.fd(), block_size);
    LineWriter writer(out.fd());
    writer.begin_copy(reader);
    output.result = pass(reader, writer);
    EXPECT_TRUE(writer.flush());
  }
  output.text = out.contents();
  return output;
}

}  // namespace

PassOutput run_rewrite(std::string_view old_text, const Request& request, CopyPath path,
                       std::size_t block_size) {
  return run_pass(old_text, block_size, [&](LineReader& reader, LineWriter& writer) {
    return run_rewrite_pass(reader, writer, request, path);
  });
}

PassOutput run_clean_up(std::string_view old_text) {
  return run_pass(
      old_text, LineReader::kDefaultBlockSize,
      [](LineReader& reader, LineWriter& writer) { return copy_without_comments(reader, writer); });
}

std::string join_lines(const std::vector<std::string>& lines, std::string_view line_end) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += line_end;
  }
  return text;
}

}  // namespace quillbox::test
