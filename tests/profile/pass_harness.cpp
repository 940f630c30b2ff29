#include "pass_harness.h"

#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <unistd.h>

#include <cstdio>

#include "profile/engine.h"
#include "text/line_writer.h"

namespace quillbox::test {
namespace {

FILE* file_holding(std::string_view text) {
  FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
  std::fflush(file);
  std::rewind(file);
  return file;
}

std::string contents_of(FILE* file) {
  std::rewind(file);
  std::string text;
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  return text;
}

template <typename Pass>
PassOutput run_pass(std::string_view old_text, std::size_t block_size, Pass pass) {
  FILE* in = file_holding(old_text);
  FILE* out = std::tmpfile();
  PassOutput output;
  {
    LineReader reader(fileno(in), block_size);
    LineWriter writer(fileno(out));
    writer.use_crlf(reader.first_line_ends_with_crlf());
    if (reader.had_byte_order_mark()) writer.write("\xEF\xBB\xBF");
    output.result = pass(reader, writer);
    EXPECT_TRUE(writer.flush());
  }
  output.text = contents_of(out);
  std::fclose(in);
  std::fclose(out);
  return output;
}

}  // namespace

PassOutput run_rewrite(std::string_view old_text, const RewriteRequest& request, CopyPath path,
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
