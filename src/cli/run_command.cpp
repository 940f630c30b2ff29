#include "cli/run_command.h"

#include <quillbox/profile.h>

#include <quillbox/temporary_files.hpp>
#include <string>

#include "cli/banner.h"
#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/help_pager.h"
#include "cli/out_of_memory.h"
#include "cli/program_name.h"
#include "cli/read_output.h"
#include "cli/standard_input_word.h"
#include "platform/standard_streams.h"
#include "platform/termination_signals.h"

namespace quillbox::cli {
namespace {

struct Operands {
  const char* file;
  const char* section;
  const char* key;
  const char* value;  // the element for the list commands
  const char* data;
};

Operands operands_of(const ArgumentVector& vector) {
  return {vector.text(Slot::file), vector.text(Slot::section), vector.text(Slot::key),
          vector.text(Slot::value), vector.text(Slot::data)};
}

std::int16_t done_if(std::int16_t result) {
  engine_result(result);
  return result != 0 ? exit_status::done : exit_status::nothing_done;
}

void show_version() {
  write_error({banner(), platform::line_end()});
}

std::int16_t run_operation(CommandCode code, const Operands& op) {
  before_engine_call();
  switch (code) {
    case CommandCode::read:
      return print_key_value(op.file, op.section, op.key);
    case CommandCode::read_section:
      return print_section(op.file, op.section);
    case CommandCode::write:
      return done_if(write_profile_string(op.section, op.key, op.value, op.file));
    case CommandCode::write_quoted:
      return done_if(write_profile_quoted(op.section, op.key, op.value, op.file));
    case CommandCode::write_blind:
      return done_if(write_profile_blind(op.section, op.key, op.value, op.file));
    case CommandCode::write_comment:
      return done_if(comment_profile_key(op.section, op.key, op.file));
    case CommandCode::delete_key:
      return done_if(write_profile_string(op.section, op.key, nullptr, op.file));
    case CommandCode::insert:
    case CommandCode::prepend:
      return done_if(insert_profile_string(op.section, op.key, op.value, op.file));
    case CommandCode::append:
      return done_if(append_profile_string(op.section, op.key, op.value, op.file));
    case CommandCode::help:
      show_help();
      return exit_status::done;
    case CommandCode::version:
      show_version();
      return exit_status::done;
    case CommandCode::delete_section:
      return done_if(write_profile_string(op.section, nullptr, nullptr, op.file));
    case CommandCode::write_pair:
      return done_if(write_profile_pair(op.section, op.key, op.value, op.file));
    case CommandCode::delete_pair:
      return done_if(delete_profile_pair(op.section, op.key, op.value, op.file));
    case CommandCode::comment_pair:
      return done_if(comment_profile_pair(op.section, op.key, op.value, op.file));
    case CommandCode::clean_up:
      return done_if(clean_up_profile(op.file));
    case CommandCode::merge:
      return done_if(merge_profiles(op.file, op.section));
    case CommandCode::add_to_list:
      return done_if(add_to_profile_list(op.file, op.section, op.key, op.value, nullptr));
    case CommandCode::remove_from_list:
      return done_if(remove_from_profile_list(op.file, op.section, op.key, op.value));
    case CommandCode::replace_in_list:
      return done_if(replace_in_profile_list(op.file, op.section, op.key, op.value, op.data));
    case CommandCode::none:
      break;
  }
  return exit_status::nothing_done;
}

// A word that is not text names nothing and is no value: the command does
// nothing, as for a name that is not there (read prints its empty line).
// help and version take no operands and run as ever.
bool refuses_operands_not_text(CommandCode code, const ArgumentVector& vector) {
  return code != CommandCode::help && code != CommandCode::version &&
         holds_operand_not_text(vector);
}

std::int16_t refuse_operands_not_text(CommandCode code) {
  return code == CommandCode::read ? print_no_value() : exit_status::nothing_done;
}

// A signal that ends the program during a write first removes its
// temporary file; a file-size limit fails the write instead of ending it.
std::int16_t run_write(CommandCode code, const Operands& op) {
  platform::TerminationCleanUp clean_up(remove_temporary_files);
  return run_operation(code, op);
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

std::int16_t run_command(CommandCode code, const ArgumentVector& vector) {
  if (refuses_operands_not_text(code, vector)) return refuse_operands_not_text(code);
  Operands op = operands_of(vector);
  std::string standard_input_value;
  if (op.value != nullptr && op.value[0] == '-') {
    if (!read_standard_input_word(platform::kStandardInput, standard_input_value)) {
      report_no_standard_input_value();
      return exit_status::too_few_operands;
    }
    // The value goes on as a C text, which a NUL byte would cut short.
    if (standard_input_value.find('\0') != std::string::npos) {
      report_nul_in_standard_input_value();
      return exit_status::nothing_done;
    }
    op.value = standard_input_value.c_str();
  }
  return changes_profile(code) ? run_write(code, op) : run_operation(code, op);
}

}  // namespace quillbox::cli
