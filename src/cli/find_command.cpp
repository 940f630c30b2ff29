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

std::int16_t find_command(const CommandWords& command) {
  const std::string_view word = command.word(0);
  const std::string_view stripped = strip_command_word(word);
  const CommandRow* row = find_row(stripped);
  if (row == nullptr) {
    report_unknown_command(word);
    return exit_status::unknown_command;
  }
  if (row->rules == WordRules::options) return run_command(*row, command);
  const int operands = command.operand_count();
  if (operands < row->operands) {
    // read with two operands becomes read_section, which takes those two.
    if (row->run != read_command || operands != 2) {
      report_too_few_operands(stripped);
      return exit_status::too_few_operands;
    }
    row = find_row("read_section");
  }
  return run_command(*row, command);
}

}  // namespace quillbox::cli
