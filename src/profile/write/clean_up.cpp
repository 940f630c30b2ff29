#include "profile/write/clean_up.h"

#include "platform/platform.h"
#include "profile/core/failure.h"
#include "profile/engine.h"
#include "profile/line_syntax.h"
#include "profile/write/safe_replacement.h"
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

namespace {

Replacement clean_up_replacement(const FileName& file) {
  ProfilePass clean_up = [](LineReader& input, LineWriter& output, bool&) {
    return copy_without_comments(input, output);
  };
  return replace_or_create_reporting(file, clean_up, nullptr);
}

}  // namespace

Result<std::int16_t> clean_up_existing(const FileName& file) {
  return result_of(clean_up_replacement(file), file);
}

Result<CleanedUp> clean_up_file(const FileName& file) {
  if (file.empty()) return CleanedUp{};
  if (!platform::exists(file.c_str())) {
    if (platform::last_failure() == platform::Failure::missing) return CleanedUp{};
    return failure_of(Error::unreadable, Action::read, file, platform::last_error());
  }
  const Replacement replacement = clean_up_replacement(file);
  Result<std::int16_t> size = result_of(replacement, file);
  if (!size) return size.failure();
  return CleanedUp{*size, replacement.outcome == Outcome::done};
}

}  // namespace quillbox
