#include "cli/read_output.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <quillbox/reading.hpp>
#include <quillbox/result.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/failure_report.h"
#include "cli/program_name.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

// The room that a key listing of `read` gives the first key name: its
// buffer of 8,192 bytes less the name's NUL.
constexpr std::size_t kListedNameRoom = 8191;

void report_output_failure(const platform::StreamWriter& output) {
  const std::string_view end = platform::line_end();
  write_error({end, program_base_name(), " : couldn't write to standard output (",
               output.failure_reason(), ")...exiting.", end});
}

// A read whose standard output is the profile itself would read what it
// writes, growing the profile without end: refused, with nothing read or
// written. The name is looked up just before the read.
bool reads_into_itself(const FileName& file) {
  if (!platform::stream_is_file(platform::kStandardOutput, file.c_str())) return false;
  const std::string_view end = platform::line_end();
  write_error({end, program_base_name(), " : cannot read '", escape_controls(file.utf8()),
               "': it is the standard output", end});
  return true;
}

// The first key name that a key listing of `read` gives, as the listing
// into its buffer of old stores it: cut at its first NUL byte and to the
// buffer's room; nullopt when the section holds no key line.
std::optional<std::string> first_key_name(const FileName& file, std::string_view section) {
  std::optional<std::string> first;
  Result<std::size_t> listed = visit_key_names(file, section, [&first](std::string_view name) {
    std::string_view stored = name.substr(0, std::min(name.find('\0'), kListedNameRoom));
    first = std::string(stored);
    return false;
  });
  if (!listed) report_read_failure(listed.failure());
  return first;
}

// The whole value, when there is a non-empty one and the file could be read.
std::optional<std::string> find_value(const FileName& file, std::string_view section,
                                      std::string_view key) {
  Result<std::optional<std::string>> found = quillbox::value(file, section, key);
  if (!found) {
    report_read_failure(found.failure());
    return std::nullopt;
  }
  return std::move(*found);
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

using LineVisit = std::function<bool(std::string_view)>;

// Prints every line that `stream` hands to its visit, each with a line end,
// streamed; 1 when a line was printed and all of it was written.
std::int16_t print_lines(const std::function<Result<std::size_t>(const LineVisit&)>& stream) {
  platform::StreamWriter output(platform::kStandardOutput);
  const Result<std::size_t> printed = stream([&output](std::string_view line) {
    output.write(line);
    output.write(platform::line_end());
    return !output.failed();
  });
  if (!output.flush()) {
    report_output_failure(output);
    return exit_status::nothing_done;
  }
  if (!printed) {
    report_read_failure(printed.failure());
    return exit_status::nothing_done;
  }
  return *printed != 0 ? exit_status::done : exit_status::nothing_done;
}

}  // namespace

std::int16_t print_key_value(const FileName& file, std::string_view section, std::string_view key) {
  if (reads_into_itself(file)) return exit_status::nothing_done;
  std::optional<std::string> text =
      key.empty() ? first_key_name(file, section) : find_value(file, section, key);
  return print_value_line(text.value_or(""), text.has_value());
}

std::int16_t print_no_value() {
  return print_value_line("", false);
}

std::int16_t print_section(const FileName& file, std::string_view section) {
  if (reads_into_itself(file)) return exit_status::nothing_done;
  return print_lines([&](const LineVisit& visit) { return visit_key_lines(file, section, visit); });
}

std::int16_t print_section_names(const FileName& file) {
  if (reads_into_itself(file)) return exit_status::nothing_done;
  return print_lines([&](const LineVisit& visit) { return visit_section_names(file, visit); });
}

std::int16_t print_key_names(const FileName& file, std::string_view section) {
  if (reads_into_itself(file)) return exit_status::nothing_done;
  return print_lines([&](const LineVisit& visit) { return visit_key_names(file, section, visit); });
}

}  // namespace quillbox::cli
