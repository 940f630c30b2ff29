#include <quillbox/profile.h>

#include "platform/platform.h"
#include "profile/engine.h"
#include "profile/line_syntax.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

constexpr bool is_indent(char c) {
  return c == ' ' || c == '\t' || c == '\v';
}

// Empty lines, comment lines, and indented lines that hold nothing but
// blanks go; indented lines with text stay.
bool dropped_by_clean_up(std::string_view line) {
  if (line.empty() || line.front() == ';') return true;
  return is_indent(line.front()) && first_non_blank(line) == line.size();
}

}  // namespace

std::int16_t copy_without_comments(LineReader& input, LineWriter& output) {
  std::string_view line;
  while (input.next(line)) {
    if (!dropped_by_clean_up(line)) output.write_line(line);
  }
  return saturate(output.size());
}

std::int16_t clean_up_profile(const char* path) {
  if (path == nullptr || *path == '\0' || !platform::exists(path)) return 0;
  return replace_through_scratch(path, nullptr, nullptr, nullptr, 0);
}

}  // namespace quillbox
