#include "cli/run_command.h"

#include <quillbox/carry_out.hpp>
#include <quillbox/temporary_files.hpp>
#include <string>

#include "cli/banner.h"
#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/failure_report.h"
#include "cli/help_pager.h"
#include "cli/program_name.h"
#include "cli/read_output.h"
#include "cli/standard_input_word.h"
#include "platform/standard_streams.h"
#include "platform/termination_signals.h"

namespace quillbox::cli {
namespace {

// The operands of a command: each slot as a text (empty for an absent one).
struct Operands {
  std::string_view file;
  std::string_view section;  // the source profile for merge
  std::string_view key;
  std::string_view value;  // the element for the list commands
  std::string_view data;
};

Operands operands_of(const ArgumentVector& vector) {
  return {vector.view(Slot::file), vector.view(Slot::section), vector.view(Slot::key),
          vector.view(Slot::value), vector.view(Slot::data)};
}

void show_version() {
  write_error({banner(), platform::line_end()});
}

std::int16_t run_program(Program program) {
  switch (program) {
    case Program::help:
      show_help();
      break;
    case Program::version:
      show_version();
      break;
  }
  return exit_status::done;
}

// A change of the profile, carried out on the engine's core.
std::int16_t run_change(Verb verb, const Operands& op) {
  const Request request{verb, op.section, op.key, op.value, op.data};
  const Result<std::int16_t> result = carry_out(FileName::from_utf8(op.file), request);
  if (!result) {
    report_failure(result.failure());
    return exit_status::nothing_done;
  }
  return *result != 0 ? exit_status::done : exit_status::nothing_done;
}

// A signal that ends the program during a write first removes its
// temporary file; a file-size limit fails the write instead of ending it.
std::int16_t run_write(Verb verb, const Operands& op) {
  platform::TerminationCleanUp clean_up(remove_temporary_files);
  return run_change(verb, op);
}

std::int16_t run_verb(Verb verb, const Operands& op) {
  const FileName file = FileName::from_utf8(op.file);
  switch (verb) {
    case Verb::read:
      return print_key_value(file, op.section, op.key);
    case Verb::read_section:
      return print_section(file, op.section);
    case Verb::write:
    case Verb::write_quoted:
    case Verb::write_blind:
    case Verb::prepend:
    case Verb::append:
    case Verb::write_pair:
    case Verb::delete_pair:
    case Verb::comment_pair:
    case Verb::comment_out:
    case Verb::remove:
    case Verb::remove_section:
    case Verb::add_to_list:
    case Verb::remove_from_list:
    case Verb::replace_in_list:
    case Verb::clean_up:
    case Verb::merge:
      return run_write(verb, op);
  }
  return exit_status::nothing_done;
}

// A word that is not text names nothing and is no value: the command does
// nothing, as for a name that is not there (read prints its empty line).
// help and version take no operands and run as ever.
bool refuses_operands_not_text(Command command, const ArgumentVector& vector) {
  return command.kind == Command::Kind::verb && holds_operand_not_text(vector);
}

std::int16_t refuse_operands_not_text(Command command) {
  return command.verb == Verb::read ? print_no_value() : exit_status::nothing_done;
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

}  // namespace

std::int16_t run_command(Command command, const ArgumentVector& vector) {
  if (refuses_operands_not_text(command, vector)) return refuse_operands_not_text(command);
  Operands op = operands_of(vector);
  std::string standard_input_value;
  if (!op.value.empty() && op.value.front() == '-') {
    if (!read_standard_input_word(platform::kStandardInput, standard_input_value)) {
      report_no_standard_input_value();
      return exit_status::too_few_operands;
    }
    // A value holds no NUL byte: the functions of <quillbox/profile.h>
    // take it as a C text, which the byte would cut short.
    if (standard_input_value.find('\0') != std::string::npos) {
      report_nul_in_standard_input_value();
      return exit_status::nothing_done;
    }
    op.value = standard_input_value;
  }
  switch (command.kind) {
    case Command::Kind::program:
      return run_program(command.program);
    case Command::Kind::verb:
      break;
  }
  return run_verb(command.verb, op);
}

}  // namespace quillbox::cli
