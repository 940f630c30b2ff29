#include "cli/run_command.h"

#include <optional>
#include <quillbox/temporary_files.hpp>
#include <string>

#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/operands.h"
#include "cli/program_name.h"
#include "cli/read_output.h"
#include "cli/standard_input_word.h"
#include "platform/standard_streams.h"
#include "platform/termination_signals.h"

namespace quillbox::cli {
namespace {

std::size_t taken_by(const CommandRow& row) {
  return static_cast<std::size_t>(row.operands);
}

// A word that is not text names nothing and is no value: the command does
// nothing, as for a name that is not there (read prints its empty line). A
// word the command does not take is ignored like any other.
bool takes_word_not_text(const CommandRow& row, const CommandWords& command) {
  for (std::size_t operand = 1; operand <= taken_by(row); ++operand) {
    if (!command.is_text(operand)) return true;
  }
  return false;
}

std::int16_t refuse_word_not_text(const CommandRow& row) {
  return row.run == read_command ? print_no_value() : exit_status::nothing_done;
}

void report_no_standard_input_value() {
  const std::string_view end = platform::line_end();
  write_error(
      {end, program_base_name(), " : no value could be read from standard input...exiting.", end});
}

void report_nul_in_standard_input_value() {
  const std::string_view end = platform::line_end();
  write_error({end, program_base_name(),
               " : the value read from standard input holds a NUL byte, nothing was changed", end});
}

bool asks_standard_input(const CommandWords& command) {
  const std::string_view value = command.word(Operands::kValueWord);
  return !value.empty() && value.front() == '-';
}

// A signal that ends the program during a write first removes its
// temporary file; a file-size limit fails the write instead of ending it.
std::int16_t run_row(const CommandRow& row, const Operands& op) {
  if (row.use != ProfileUse::changes) return row.run(op);
  platform::TerminationCleanUp clean_up(remove_temporary_files);
  return row.run(op);
}

}  // namespace

std::int16_t run_command(const CommandRow& row, const CommandWords& command) {
  if (row.rules == WordRules::options) return run_row(row, Operands(command));
  if (takes_word_not_text(row, command)) return refuse_word_not_text(row);
  Operands op(command, taken_by(row));
  if (!asks_standard_input(command)) return run_row(row, op);
  // Every command reads the word, also one that does not take the value.
  const std::optional<std::string> word = read_standard_input_word(platform::kStandardInput);
  if (!word) {
    report_no_standard_input_value();
    return exit_status::too_few_operands;
  }
  if (taken_by(row) < Operands::kValueWord) return run_row(row, op);
  // A value holds no NUL byte: the engine's texts end there.
  if (word->find('\0') != std::string::npos) {
    report_nul_in_standard_input_value();
    return exit_status::nothing_done;
  }
  op.set_value(*word);
  return run_row(row, op);
}

}  // namespace quillbox::cli
