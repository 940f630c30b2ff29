#include "cli/program_entry.h"

#include <new>
#include <optional>
#include <string_view>

#include "cli/command_words.h"
#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/find_command.h"
#include "cli/help_pager.h"
#include "cli/program_name.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

// Collects the command and carries it out; its exit status.
int run_command_line(const std::vector<std::string>& arguments, const std::vector<bool>& not_text) {
  if (arguments.size() <= 1) {
    show_help();
    return exit_status::done;
  }
  const std::optional<CommandWords> command = collect_command(arguments, not_text);
  if (!command) return exit_status::no_response_file;
  return find_command(*command);
}

}  // namespace

int run_program(const std::vector<std::string>& arguments, const std::vector<bool>& not_text) {
  platform::hold_closed_standard_streams();
  set_program_base_name(program_name_of(arguments.empty() ? "" : arguments.front()));
  try {
    return run_command_line(arguments, not_text);
  } catch (const std::bad_alloc&) {
    // Everything the command had begun is undone on the way out: the
    // profile keeps its old contents and no temporary file stays.
    const std::string_view end = platform::line_end();
    write_error({end, program_base_name(), " : out of memory, nothing was changed", end});
    return 0;
  }
}

}  // namespace quillbox::cli
