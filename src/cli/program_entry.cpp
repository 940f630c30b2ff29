#include "cli/program_entry.h"

#include <new>
#include <string>

#include "cli/argument_vector.h"
#include "cli/error_output.h"
#include "cli/find_command.h"
#include "cli/program_name.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

// Collects the command and carries it out; its exit status.
int run_command_line(int argc, char** argv, const std::vector<bool>& not_text) {
  ArgumentVector vector;
  collect_arguments(argc, argv, vector, not_text);
  const int status = vector.status != 0 ? vector.status : find_command(vector, kCommandRows);
  free_arguments(vector);
  return status;
}

}  // namespace

int run_program(int argc, char** argv, const std::vector<bool>& not_text) {
  platform::hold_closed_standard_streams();
  std::string base_name;
  take_program_name(argc > 0 && argv[0] != nullptr ? argv[0] : "", base_name);
  set_program_base_name(base_name);
  try {
    return run_command_line(argc, argv, not_text);
  } catch (const std::bad_alloc&) {
    // Everything the command had begun is undone on the way out: the
    // profile keeps its old contents and no temporary file stays.
    const std::string_view end = platform::line_end();
    write_error({end, program_base_name(), " : out of memory, nothing was changed", end});
    return 0;
  }
}

}  // namespace quillbox::cli
