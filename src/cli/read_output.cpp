#include "cli/read_output.h"

#include <quillbox/profile.h>

#include <array>
#include <cstddef>
#include <optional>
#include <quillbox/reading.hpp>
#include <quillbox/utf8_path.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/out_of_memory.h"
#include "cli/program_name.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

// The buffer that a key listing of `read` fills, as large as it always was.
constexpr std::int16_t kValueBufferSize = 8192;

void report_output_failure(const platform::StreamWriter& output) {
  const std::string_view end = platform::line_end();
  write_error({end, program_base_name(), " : couldn't write to standard output (",
               output.failure_reason(), ")...exiting.", end});
}

// The first listed key name (or nothing) and whether the listing stored any.
bool list_first_key(const char* file, const char* section, std::string& text) {
  std::array<char, kValueBufferSize> buffer{};
  before_engine_call();
  const std::int16_t stored =
      engine_result(read_profile_string(section, "", "", buffer.data(), kValueBufferSize, file));
  text.assign(buffer.data());
  return stored != 0;
}

// A path of nullptr (no such operand) names no file.
const char* path_text(const char* file) {
  return file != nullptr ? file : "";
}

// The whole value, when there is a non-empty one and the file could be read.
bool find_value(const char* file, const char* section, const char* key, std::string& text) {
  Result<std::optional<std::string>> found =
      quillbox::value(utf8_path(path_text(file)), section, key);
  engine_result(found);
  if (!found || !*found) return false;
  text = std::move(**found);
  return true;
}

// The text that read prints and whether it is a found value.
bool look_up(const char* file, const char* section, const char* key, std::string& text) {
  if (key[0] == '\0') return list_first_key(file, section, text);
  return find_value(file, section, key, text);
}

// Prints the text and a line end; 1 when it is a found value and all of it
// was written.
std::int16_t print_value_line(std::string_view text, bool found) {
  platform::StreamWriter output(platform::kStandardOutput);
  output.write(text);
  output.write(platform::line_end());
  if (!output.flush()) {
    report_output_failure(output);
    return exit_status::nothing_done;
  }
  return found ? exit_status::done : exit_status::nothing_done;
}

}  // namespace

std::int16_t print_key_value(const char* file, const char* section, const char* key) {
  std::string text;
  const bool found = look_up(file, section, key, text);
  return print_value_line(text, found);
}

std::int16_t print_no_value() {
  return print_value_line("", false);
}

std::int16_t print_section(const char* file, const char* section) {
  platform::StreamWriter output(platform::kStandardOutput);
  const Result<std::size_t> printed =
      visit_key_lines(utf8_path(path_text(file)), section != nullptr ? section : "",
                      [&output](std::string_view line) {
                        output.write(line);
                        output.write(platform::line_end());
                        return !output.failed();
                      });
  engine_result(printed);
  if (!output.flush()) {
    report_output_failure(output);
    return exit_status::nothing_done;
  }
  return printed && *printed != 0 ? exit_status::done : exit_status::nothing_done;
}

}  // namespace quillbox::cli
