#include "cli/find_command.h"

#include <quillbox/result.hpp>
#include <string>

#include "cli/command_table.h"
#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/program_name.h"
#include "cli/run_command.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

void report_unknown_command(std::string_view word) {
  const std::string_view base = program_base_name();
  const std::string_view end = platform::line_end();
  write_error({end, base, " : I don't understand the command '", escape_controls(word),
               "' ...exiting.", end, "Enter '", base, "' alone to get help.", end});
}

void report_too_few_operands(std::string_view stripped) {
  const std::string_view base = program_base_name();
  const std::string_view end = platform::line_end();
  write_error({end, base, " : The command '", escape_controls(stripped),
               "' needs more arguments than what's supplied...", end, "Enter ", base,
               "' alone to get help.", end});
}

}  // namespace

std::int16_t find_command(const ArgumentVector& vector, std::int16_t rows) {
  const std::string_view word = vector.view(Slot::command);
  const std::string_view stripped = strip_command_word(word);
  const CommandEntry* row = find_row(stripped, rows < 0 ? 0 : static_cast<std::size_t>(rows));
  if (row == nullptr) {
    report_unknown_command(word);
    return exit_status::unknown_command;
  }
  Command command = row->command;
  const int operands = vector.count - 2;
  // A command takes as many operands as it needs: read_section, which read
  // with two operands becomes, its two.
  std::size_t taken = static_cast<std::size_t>(row->minimum);
  if (operands < row->minimum) {
    const bool reads_section =
        command.kind == Command::Kind::verb && command.verb == Verb::read && operands == 2;
    if (!reads_section) {
      report_too_few_operands(stripped);
      return exit_status::too_few_operands;
    }
    command = Verb::read_section;
    taken = 2;
  }
  return run_command(command, vector, taken);
}

}  // namespace quillbox::cli
