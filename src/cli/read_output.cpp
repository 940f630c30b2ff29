#include "cli/read_output.h"

#include <quillbox/profile.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/program_name.h"
#include "platform/platform.h"
#include "profile/engine.h"
#include "text/line_writer.h"

namespace quillbox::cli {
namespace {

// The buffer that a key listing of `read` fills, as large as it always was.
constexpr std::int16_t kValueBufferSize = 8192;

void report_output_failure(int error) {
  write_error({"\n", program_base_name(), " : couldn't write to standard output (",
               std::strerror(error), ")...exiting.\n"});
}

// The first listed key name (or nothing) and whether the listing stored any.
bool list_first_key(const char* file, const char* section, std::string& text) {
  std::array<char, kValueBufferSize> buffer{};
  const std::int16_t stored =
      read_profile_string(section, "", "", buffer.data(), kValueBufferSize, file);
  text.assign(buffer.data());
  return stored != 0;
}

// The text that read prints and whether it is a found value.
bool look_up(const char* file, const char* section, const char* key, std::string& text) {
  if (key[0] == '\0') return list_first_key(file, section, text);
  return find_profile_value(file, section, key, text);
}

}  // namespace

std::int16_t print_key_value(const char* file, const char* section, const char* key) {
  std::string text;
  const bool found = look_up(file, section, key, text);
  text.push_back('\n');
  if (!platform::write_all(STDOUT_FILENO, text.data(), text.size())) {
    report_output_failure(errno);
    return exit_status::nothing_done;
  }
  return found ? exit_status::done : exit_status::nothing_done;
}

std::int16_t print_section(const char* file, const char* section) {
  LineWriter output(STDOUT_FILENO);
  const std::int16_t printed = print_profile_section_to(section, file, output);
  if (!output.flush()) {
    report_output_failure(errno);
    return exit_status::nothing_done;
  }
  return printed != 0 ? exit_status::done : exit_status::nothing_done;
}

}  // namespace quillbox::cli
