#include "cli/run_command.h"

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
#include "profile/api/carry_out.h"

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

// The slot of an operand is taken when it is one of the first `taken`
// operands, the ones the command uses: the operands beyond them are
// ignored, so that they never change what the command does or gives.
bool is_taken(Slot slot, std::size_t taken) {
  return static_cast<std::size_t>(slot) < static_cast<std::size_t>(Slot::file) + taken;
}

std::string_view taken_view(const ArgumentVector& vector, Slot slot, std::size_t taken) {
  return is_taken(slot, taken) ? vector.view(slot) : std::string_view();
}

Operands operands_of(const ArgumentVector& vector, std::size_t taken) {
  return {taken_view(vector, Slot::file, taken), taken_view(vector, Slot::section, taken),
          taken_view(vector, Slot::key, taken), taken_view(vector, Slot::value, taken),
          taken_view(vector, Slot::data, taken)};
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
Result<std::int16_t> carry_out_verb(Verb verb, const Operands& op) {
  const FileName file = FileName::from_utf8(op.file);
  if (verb == Verb::merge) return carry_out_merge(file, FileName::from_utf8(op.section));
  if (verb == Verb::clean_up) return carry_out_clean_up(file);
  return carry_out(file, {verb, op.section, op.key, op.value, op.data});
}

std::int16_t run_change(Verb verb, const Operands& op) {
  const Result<std::int16_t> result = carry_out_verb(verb, op);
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
    case Verb::list_sections:
      return print_section_names(file);
    case Verb::list_keys:
      return print_key_names(file, op.section);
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
// help and version take no operands and run as ever; a word the command
// does not take is ignored like any other.
bool refuses_operands_not_text(Command command, const ArgumentVector& vector, std::size_t taken) {
  if (command.kind != Command::Kind::verb) return false;
  for (Slot slot : {Slot::file, Slot::section, Slot::key, Slot::value, Slot::data}) {
    if (is_taken(slot, taken) && vector.not_text[static_cast<std::size_t>(slot)]) return true;
  }
  return false;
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

std::int16_t run_command(Command command, const ArgumentVector& vector, std::size_t taken) {
  if (refuses_operands_not_text(command, vector, taken)) return refuse_operands_not_text(command);
  Operands op = operands_of(vector, taken);
  std::string standard_input_value;
  // Every command reads the word, also one that does not take the value.
  const std::string_view value_word = vector.view(Slot::value);
  if (!value_word.empty() && value_word.front() == '-') {
    if (!read_standard_input_word(platform::kStandardInput, standard_input_value)) {
      report_no_standard_input_value();
      return exit_status::too_few_operands;
    }
    if (!is_taken(Slot::value, taken)) standard_input_value.clear();
    // A value holds no NUL byte: the functions of <quillbox/profile.h>
    // take it as a C text, which the byte would cut short.
    if (standard_input_value.find('\0') != std::string::npos) {
      report_nul_in_standard_input_value();
      return exit_status::nothing_done;
    }
    if (is_taken(Slot::value, taken)) op.value = standard_input_value;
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
