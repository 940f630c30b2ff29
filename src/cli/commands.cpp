#include "cli/commands.h"

#include <quillbox/result.hpp>
#include <quillbox/verbs.hpp>

#include "cli/banner.h"
#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/failure_report.h"
#include "cli/help_pager.h"
#include "cli/read_output.h"
#include "platform/standard_streams.h"
#include "profile/api/carry_out.h"

namespace quillbox::cli {
namespace {

// The exit status of a change: 1 when its result is not 0; a failure is
// reported and gives 0.
std::int16_t status_of(const Result<std::int16_t>& result) {
  if (!result) {
    report_failure(result.failure());
    return exit_status::nothing_done;
  }
  return *result != 0 ? exit_status::done : exit_status::nothing_done;
}

// An edit of one key or section, its texts taken from the operands.
std::int16_t edit(Verb verb, const Operands& op) {
  return status_of(carry_out(op.file(), {verb, op.section(), op.key(), op.value(), op.data()}));
}

}  // namespace

std::int16_t read_command(const Operands& op) {
  return print_key_value(op.file(), op.section(), op.key());
}

std::int16_t read_section_command(const Operands& op) {
  return print_section(op.file(), op.section());
}

std::int16_t list_sections_command(const Operands& op) {
  return print_section_names(op.file());
}

std::int16_t list_keys_command(const Operands& op) {
  return print_key_names(op.file(), op.section());
}

std::int16_t write_command(const Operands& op) {
  return edit(Verb::write, op);
}

std::int16_t write_quoted_command(const Operands& op) {
  return edit(Verb::write_quoted, op);
}

std::int16_t write_blind_command(const Operands& op) {
  return edit(Verb::write_blind, op);
}

std::int16_t write_comment_command(const Operands& op) {
  return edit(Verb::comment_out, op);
}

std::int16_t delete_command(const Operands& op) {
  return edit(Verb::remove, op);
}

std::int16_t prepend_command(const Operands& op) {
  return edit(Verb::prepend, op);
}

std::int16_t append_command(const Operands& op) {
  return edit(Verb::append, op);
}

std::int16_t delete_section_command(const Operands& op) {
  return edit(Verb::remove_section, op);
}

std::int16_t write_pair_command(const Operands& op) {
  return edit(Verb::write_pair, op);
}

std::int16_t delete_pair_command(const Operands& op) {
  return edit(Verb::delete_pair, op);
}

std::int16_t comment_pair_command(const Operands& op) {
  return edit(Verb::comment_pair, op);
}

std::int16_t add_to_list_command(const Operands& op) {
  return edit(Verb::add_to_list, op);
}

std::int16_t remove_from_list_command(const Operands& op) {
  return edit(Verb::remove_from_list, op);
}

std::int16_t replace_in_list_command(const Operands& op) {
  return edit(Verb::replace_in_list, op);
}

std::int16_t clean_up_command(const Operands& op) {
  return status_of(carry_out_clean_up(op.file()));
}

std::int16_t merge_command(const Operands& op) {
  return status_of(carry_out_merge(op.file(), op.source()));
}

std::int16_t help_command(const Operands&) {
  show_help();
  return exit_status::done;
}

std::int16_t version_command(const Operands&) {
  write_error({banner(), platform::line_end()});
  return exit_status::done;
}

}  // namespace quillbox::cli
