// The command table: every command name and alias, what it runs and the
// operands it needs.
#pragma once

#include <array>
#include <cstdint>
#include <quillbox/verbs.hpp>
#include <string_view>

namespace quillbox::cli {

// The commands that are the program's own rather than the engine's.
enum class Program : std::uint8_t { help, version };

// What a command runs: one of the engine's verbs, or one of the program's
// own commands.
struct Command {
  enum class Kind : std::uint8_t { verb, program };
  Kind kind;
  Verb verb;        // for Kind::verb
  Program program;  // for Kind::program

  constexpr Command(Verb v) : kind(Kind::verb), verb(v), program(Program::help) {}
  constexpr Command(Program p) : kind(Kind::program), verb(Verb::read), program(p) {}
};

struct CommandEntry {
  Command command;
  char alias;  // ' ' where the command has none
  std::string_view name;
  // The number of operands (words after the command word) that the command
  // needs and takes: the first `minimum` ones; any after them are ignored.
  std::int8_t minimum;
};

inline constexpr std::array<CommandEntry, 25> kCommandTable = {{
    {Verb::read, 'r', "read", 3},
    {Verb::write, 'w', "write", 4},
    {Verb::write_quoted, 'q', "write_quoted", 4},
    {Verb::write_blind, 'b', "write_blind", 4},
    {Verb::comment_out, 'c', "write_comment", 3},
    {Verb::remove, 'd', "delete", 3},
    {Verb::remove, ' ', "remove", 3},
    {Verb::prepend, 'i', "insert", 4},
    {Verb::prepend, 'p', "prepend", 4},
    {Verb::append, 'a', "append", 4},
    {Verb::remove_section, ' ', "delete_section", 2},
    {Verb::read_section, ' ', "read_section", 2},
    {Verb::write_pair, ' ', "write_pair", 4},
    {Verb::delete_pair, ' ', "delete_pair", 4},
    {Verb::comment_pair, ' ', "comment_pair", 4},
    {Verb::clean_up, ' ', "clean_up", 1},
    {Verb::merge, 'm', "merge", 2},
    {Verb::add_to_list, ' ', "add_to_list", 4},
    {Verb::remove_from_list, ' ', "remove_from_list", 4},
    {Verb::replace_in_list, ' ', "replace_in_list", 5},
    {Verb::list_sections, ' ', "list_sections", 1},
    {Verb::list_keys, ' ', "list_keys", 2},
    {Program::help, '?', "help", 0},
    {Program::help, 'h', "help", 0},
    {Program::version, 'v', "version", 0},
}};

// Does the command change a profile, so that signals and file-size limits
// must not leave anything of it behind?
bool changes_profile(Command command);

// The command word without the '-' and '/' characters at its start.
std::string_view strip_command_word(std::string_view word);

// The first of the first `rows` rows that the stripped word selects: a word
// of one character by its exact alias, any other word by its name (A-Z
// folded). nullptr when none does.
const CommandEntry* find_row(std::string_view stripped, std::size_t rows);

}  // namespace quillbox::cli
