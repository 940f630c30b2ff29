// The command table: every command name and alias, the operation it selects
// and the operands it needs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quillbox::cli {

// Selects the operation that a command runs. 18 belongs to no command.
enum class CommandCode : std::int16_t {
  read = 0,
  read_section = 1,
  write = 2,
  write_quoted = 3,
  write_blind = 4,
  write_comment = 5,
  delete_key = 6,
  insert = 7,
  prepend = 8,
  append = 9,
  help = 10,
  version = 11,
  delete_section = 12,
  write_pair = 13,
  delete_pair = 14,
  comment_pair = 15,
  clean_up = 16,
  merge = 17,
  none = 18,
  add_to_list = 19,
  remove_from_list = 20,
  replace_in_list = 21,
};

struct CommandEntry {
  CommandCode code;
  char alias;  // ' ' where the command has none
  std::string_view name;
  std::int8_t minimum;  // least number of operands (words after the command word)
};

inline constexpr std::array<CommandEntry, 23> kCommandTable = {{
    {CommandCode::read, 'r', "read", 3},
    {CommandCode::write, 'w', "write", 4},
    {CommandCode::write_quoted, 'q', "write_quoted", 4},
    {CommandCode::write_blind, 'b', "write_blind", 4},
    {CommandCode::write_comment, 'c', "write_comment", 3},
    {CommandCode::delete_key, 'd', "delete", 3},
    {CommandCode::delete_key, ' ', "remove", 3},
    {CommandCode::insert, 'i', "insert", 4},
    {CommandCode::prepend, 'p', "prepend", 4},
    {CommandCode::append, 'a', "append", 4},
    {CommandCode::delete_section, ' ', "delete_section", 2},
    {CommandCode::read_section, ' ', "read_section", 2},
    {CommandCode::write_pair, ' ', "write_pair", 4},
    {CommandCode::delete_pair, ' ', "delete_pair", 4},
    {CommandCode::comment_pair, ' ', "comment_pair", 4},
    {CommandCode::clean_up, ' ', "clean_up", 1},
    {CommandCode::merge, 'm', "merge", 2},
    {CommandCode::add_to_list, ' ', "add_to_list", 4},
    {CommandCode::remove_from_list, ' ', "remove_from_list", 4},
    {CommandCode::replace_in_list, ' ', "replace_in_list", 5},
    {CommandCode::help, '?', "help", 0},
    {CommandCode::help, 'h', "help", 0},
    {CommandCode::version, 'v', "version", 0},
}};

// Does the command change a profile (or create one)? Not read,
// read_section, help, version, nor the code of no command.
bool changes_profile(CommandCode code);

// The command word without the '-' and '/' characters at its start.
std::string_view strip_command_word(std::string_view word);

// The first of the first `rows` rows that the stripped word selects: a word
// of one character by its exact alias, any other word by its name (A-Z
// folded). nullptr when none does.
const CommandEntry* find_row(std::string_view stripped, std::size_t rows);

}  // namespace quillbox::cli
