// The command table: every command name and alias, the operands it needs,
// what it does with its profile, and the function that runs it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cli/commands.h"
#include "cli/modern_commands.h"

namespace quillbox::cli {

// What a command does with the profile it names.
enum class ProfileUse : std::uint8_t {
  none,     // help and version name no profile
  reads,    // it prints what the profile holds
  changes,  // it may replace or create the profile, so that signals and
            // file-size limits must not leave anything of a write behind
};

// How a command takes the words after the command word.
enum class WordRules : std::uint8_t {
  // In fixed places: file, section, key, value, data; the words after the
  // last it takes are ignored, and a value that begins with "-" is read
  // from standard input. Its statuses are those of exit_status.h.
  places,
  // Options first ("--" ends them), then its operands, all of them, which
  // the command counts itself; the statuses of command_status.h.
  options,
};

using CommandFunction = std::int16_t (*)(const Operands&);

struct CommandRow {
  std::string_view name;
  char alias;  // ' ' where the command has none
  // The number of operands (words after the command word) that the command
  // needs and takes: the first `operands` ones; any after them are ignored.
  // For a command that reads options, the least number it takes.
  std::int8_t operands;
  ProfileUse use;
  CommandFunction run;
  WordRules rules = WordRules::places;
};

inline constexpr auto kCommandTable = std::to_array<CommandRow>({
    {"read", 'r', 3, ProfileUse::reads, read_command},
    {"write", 'w', 4, ProfileUse::changes, write_command},
    {"write_quoted", 'q', 4, ProfileUse::changes, write_quoted_command},
    {"write_blind", 'b', 4, ProfileUse::changes, write_blind_command},
    {"write_comment", 'c', 3, ProfileUse::changes, write_comment_command},
    {"delete", 'd', 3, ProfileUse::changes, delete_command},
    {"remove", ' ', 3, ProfileUse::changes, delete_command},
    {"insert", 'i', 4, ProfileUse::changes, prepend_command},
    {"prepend", 'p', 4, ProfileUse::changes, prepend_command},
    {"append", 'a', 4, ProfileUse::changes, append_command},
    {"delete_section", ' ', 2, ProfileUse::changes, delete_section_command},
    {"read_section", ' ', 2, ProfileUse::reads, read_section_command},
    {"write_pair", ' ', 4, ProfileUse::changes, write_pair_command},
    {"delete_pair", ' ', 4, ProfileUse::changes, delete_pair_command},
    {"comment_pair", ' ', 4, ProfileUse::changes, comment_pair_command},
    {"clean_up", ' ', 1, ProfileUse::changes, clean_up_command},
    {"merge", 'm', 2, ProfileUse::changes, merge_command},
    {"add_to_list", ' ', 4, ProfileUse::changes, add_to_list_command},
    {"remove_from_list", ' ', 4, ProfileUse::changes, remove_from_list_command},
    {"replace_in_list", ' ', 5, ProfileUse::changes, replace_in_list_command},
    {"list_sections", ' ', 1, ProfileUse::reads, list_sections_command},
    {"list_keys", ' ', 2, ProfileUse::reads, list_keys_command},
    {"help", '?', 0, ProfileUse::none, help_command},
    {"help", 'h', 0, ProfileUse::none, help_command},
    {"version", 'v', 0, ProfileUse::none, version_command},
    {"get", ' ', 1, ProfileUse::reads, get_command, WordRules::options},
    {"set", ' ', 3, ProfileUse::changes, set_command, WordRules::options},
    {"add", ' ', 3, ProfileUse::changes, add_command, WordRules::options},
    {"unset", ' ', 2, ProfileUse::changes, unset_command, WordRules::options},
    {"comment", ' ', 3, ProfileUse::changes, comment_command, WordRules::options},
    {"uncomment", ' ', 3, ProfileUse::changes, uncomment_command, WordRules::options},
    {"apply", ' ', 1, ProfileUse::changes, apply_command, WordRules::options},
});

// The command word without the '-' and '/' characters at its start.
std::string_view strip_command_word(std::string_view word);

// The first row that the stripped word selects: a word of one character by
// its exact alias, any other word by its name (A-Z folded). nullptr when
// none does.
const CommandRow* find_row(std::string_view stripped);

}  // namespace quillbox::cli
