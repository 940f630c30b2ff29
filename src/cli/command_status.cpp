#include "cli/command_status.h"

#include "cli/error_output.h"
#include "cli/program_name.h"
#include "platform/standard_streams.h"

namespace quillbox::cli::command_status {

std::int16_t report(std::int16_t status, std::string_view message) {
  write_error({program_base_name(), " : ", message, platform::line_end()});
  return status;
}

std::int16_t print(std::string_view text) {
  if (text.empty() || platform::write_to_stream(platform::kStandardOutput, text)) return done;
  return report(cannot_write, "couldn't write to standard output");
}

std::int16_t report_failure(const Failure& failure) {
  switch (failure.kind()) {
    case Error::missing:
      return not_found;
    case Error::unreadable:
      return report(cannot_read, failure.message());
    case Error::refused:
    case Error::locked:
    case Error::io:
    case Error::out_of_memory:
      break;
  }
  return report(cannot_write, failure.message());
}

}  // namespace quillbox::cli::command_status
