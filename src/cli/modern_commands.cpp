#include "cli/modern_commands.h"

#include <quillbox/edits.hpp>
#include <quillbox/reading.hpp>
#include <string>

#include "cli/change_run.h"
#include "cli/command_status.h"
#include "cli/edit_list.h"
#include "cli/file_bytes.h"
#include "cli/modern_options.h"
#include "cli/modern_usage.h"
#include "cli/profile_listing.h"
#include "cli/program_name.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

namespace status = command_status;

constexpr std::uint16_t kChanging = Option::dry_run | Option::diff | Option::lock_timeout;

constexpr CommandGrammar kGet = {"get", Option::default_text | Option::all | Option::format, 1, 3};
constexpr CommandGrammar kSet = {"set",
                                 kChanging | Option::all | Option::existing | Option::no_create |
                                     Option::uncomment | Option::stdin_value,
                                 4, 4};
constexpr CommandGrammar kAdd = {"add", kChanging | Option::no_create | Option::stdin_value, 4, 4};
constexpr CommandGrammar kUnset = {"unset", kChanging, 2, 3};
constexpr CommandGrammar kComment = {"comment", kChanging, 3, 3};
constexpr CommandGrammar kUncomment = {"uncomment", kChanging, 3, 3};
constexpr CommandGrammar kApply = {"apply", kChanging | Option::no_create | Option::format, 1, 2};

// The command's options, or the status to end with: after its usage
// (--help), or after a message of wrong use.
struct Prepared {
  std::optional<CommandOptions> options;
  std::int16_t status = status::done;
};

Prepared ended(std::int16_t end_status) {
  Prepared prepared;
  prepared.status = end_status;
  return prepared;
}

Prepared prepare(const Operands& op, const CommandGrammar& grammar) {
  if (!op.all_text()) {
    return ended(
        status::report(status::wrong_use, std::string(grammar.command) + ": a word is not text"));
  }
  Result<CommandOptions> options = read_command_options(op.words(), grammar);
  if (!options) {
    return ended(status::report(status::wrong_use, options.message() + " (see '" +
                                                       std::string(program_base_name()) + " " +
                                                       std::string(grammar.command) + " --help')"));
  }
  if (options->help) {
    return ended(status::print(modern_usage(grammar.command)));
  }
  // Every command's first operand names its file.
  if (options->operands.front().empty()) {
    return ended(status::report(status::wrong_use,
                                std::string(grammar.command) + ": the file name is empty"));
  }
  Prepared prepared;
  prepared.options = std::move(*options);
  return prepared;
}

ChangeRun change_run_of(const CommandOptions& options) {
  ChangeRun run;
  run.dry_run = options.dry_run;
  run.diff = options.diff;
  run.no_create = options.no_create;
  run.lock_timeout = options.lock_timeout;
  return run;
}

// The value of set and add: the last operand, or standard input less one
// final line end (--stdin); or the status after a message when the input
// cannot be read, or holds a line break or a NUL byte.
struct Value {
  std::optional<std::string> text;
  std::int16_t status = status::done;
};

Value refused_value(std::int16_t end_status, std::string_view command, std::string_view why) {
  return {std::nullopt, status::report(end_status, std::string(command) + ": " + std::string(why))};
}

Value value_of(const CommandOptions& options, std::string_view command) {
  if (!options.stdin_value) return {std::string(options.operands[3])};
  std::optional<std::string> input = read_standard_input();
  if (!input) return refused_value(status::cannot_read, command, "standard input cannot be read");
  if (input->ends_with('\n')) input->pop_back();
  if (input->ends_with('\r')) input->pop_back();
  if (input->find_first_of("\r\n") != std::string::npos) {
    return refused_value(status::wrong_use, command,
                         "the value on standard input holds a line break");
  }
  // Readers of the file in C end its lines at a NUL.
  if (input->find('\0') != std::string::npos) {
    return refused_value(status::wrong_use, command,
                         "the value on standard input holds a NUL byte");
  }
  return {std::move(input)};
}

// The value a streamed look-up finds, for `get FILE SECTION KEY`: the
// file's memory is bounded by its longest line.
std::int16_t print_streamed_value(const CommandOptions& options, const ListingQuery& query) {
  Result<std::optional<std::string>> value = quillbox::value(
      FileName::from_utf8(options.operands[0]), query.names[0], query.names[1], Syntax::modern);
  if (!value && value.error() != Error::missing) return status::report_failure(value.failure());
  std::string text;
  if (value && *value) {
    text = **value + std::string(query.line_end);
  } else if (options.default_text) {
    text = list_default(*options.default_text, query);
  } else {
    return status::not_found;
  }
  return status::print(text);
}

std::int16_t print_listing(const Listing& listing) {
  if (!listing.wrong_use.empty())
    return status::report(status::wrong_use, "get: " + listing.wrong_use);
  return status::print(listing.text);
}

std::int16_t print_default(const CommandOptions& options, const ListingQuery& query) {
  if (!options.default_text) return status::not_found;
  return print_listing(Listing{list_default(*options.default_text, query), true, {}});
}

// One edit of one command, carried out as the options say.
std::int16_t change(const CommandOptions& options, const Edits& edits, bool must_find = false) {
  ChangeRun run = change_run_of(options);
  run.must_find.push_back(must_find);
  return run_change(options.operands[0], edits, run);
}

std::uint8_t set_flags(const CommandOptions& options) {
  std::uint8_t flags = 0;
  if (options.all) flags |= edit_flags::all;
  if (options.existing) flags |= edit_flags::existing;
  if (options.uncomment) flags |= edit_flags::uncomment;
  return flags;
}

}  // namespace

std::int16_t get_command(const Operands& op) {
  const Prepared prepared = prepare(op, kGet);
  if (!prepared.options) return prepared.status;
  const CommandOptions& options = *prepared.options;
  const ListingQuery query = {.names = {options.operands.begin() + 1, options.operands.end()},
                              .all = options.all,
                              .format = options.format,
                              .line_end = platform::line_end()};
  if (query.names.size() == 2 && !query.all && query.format == Format::value) {
    return print_streamed_value(options, query);
  }
  Result<Profile> profile = Profile::load(FileName::from_utf8(options.operands[0]), Syntax::modern);
  if (!profile && profile.error() == Error::missing) return print_default(options, query);
  if (!profile) return status::report_failure(profile.failure());
  const Listing listing = list_profile(*profile, query);
  if (!listing.found) return print_default(options, query);
  return print_listing(listing);
}

std::int16_t set_command(const Operands& op) {
  const Prepared prepared = prepare(op, kSet);
  if (!prepared.options) return prepared.status;
  const CommandOptions& options = *prepared.options;
  const Value value = value_of(options, kSet.command);
  if (!value.text) return value.status;
  return change(
      options,
      Edits().set(options.operands[1], options.operands[2], *value.text, set_flags(options)),
      options.existing);
}

std::int16_t add_command(const Operands& op) {
  const Prepared prepared = prepare(op, kAdd);
  if (!prepared.options) return prepared.status;
  const CommandOptions& options = *prepared.options;
  const Value value = value_of(options, kAdd.command);
  if (!value.text) return value.status;
  return change(options, Edits().add(options.operands[1], options.operands[2], *value.text));
}

std::int16_t unset_command(const Operands& op) {
  const Prepared prepared = prepare(op, kUnset);
  if (!prepared.options) return prepared.status;
  const CommandOptions& options = *prepared.options;
  if (options.operands.size() == 2)
    return change(options, Edits().unset_section(options.operands[1]));
  return change(options, Edits().unset(options.operands[1], options.operands[2]));
}

std::int16_t comment_command(const Operands& op) {
  const Prepared prepared = prepare(op, kComment);
  if (!prepared.options) return prepared.status;
  const CommandOptions& options = *prepared.options;
  return change(options, Edits().comment(options.operands[1], options.operands[2]));
}

std::int16_t uncomment_command(const Operands& op) {
  const Prepared prepared = prepare(op, kUncomment);
  if (!prepared.options) return prepared.status;
  const CommandOptions& options = *prepared.options;
  return change(options, Edits().uncomment(options.operands[1], options.operands[2]));
}

std::int16_t apply_command(const Operands& op) {
  const Prepared prepared = prepare(op, kApply);
  if (!prepared.options) return prepared.status;
  const CommandOptions& options = *prepared.options;
  if (options.format != Format::value && options.format != Format::json) {
    return status::report(status::wrong_use, "apply: --format is value or json");
  }
  std::optional<std::string> text;
  if (options.operands.size() == 2) {
    Result<std::string> bytes = read_file_bytes(FileName::from_utf8(options.operands[1]));
    if (!bytes) return status::report(status::cannot_read, bytes.message());
    text = std::move(*bytes);
  } else {
    text = read_standard_input();
    if (!text) return status::report(status::cannot_read, "apply: standard input cannot be read");
  }
  EditList list = edits_of_json(*text);
  if (!list.error.empty()) return status::report(status::wrong_use, "apply: " + list.error);
  ChangeRun run = change_run_of(options);
  run.json_report = options.format == Format::json;
  run.must_find = std::move(list.must_find);
  return run_change(options.operands[0], list.edits, run);
}

}  // namespace quillbox::cli
