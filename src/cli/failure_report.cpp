#include "cli/failure_report.h"

#include <string_view>

#include "cli/error_output.h"
#include "cli/program_name.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {

void report_failure(const Failure& failure) {
  const std::string_view end = platform::line_end();
  write_error({end, program_base_name(), " : ", failure.message(), end});
}

void report_read_failure(const Failure& failure) {
  if (failure.kind() != Error::missing) report_failure(failure);
}

}  // namespace quillbox::cli
