// The options and operands of the modern commands (get, set, add, unset,
// comment, uncomment, apply): options first, "--" ends them, then the
// operands.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <quillbox/result.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::cli {

enum class Format : std::uint8_t { value, lines, sh, json, ini };

// Each option a command may take, as a bit of its set.
enum class Option : std::uint16_t {
  dry_run = 1 << 0,       // --dry-run, -n
  diff = 1 << 1,          // --diff
  all = 1 << 2,           // --all
  existing = 1 << 3,      // --existing
  no_create = 1 << 4,     // --no-create
  uncomment = 1 << 5,     // --uncomment
  stdin_value = 1 << 6,   // --stdin
  default_text = 1 << 7,  // --default=TEXT
  format = 1 << 8,        // --format=value|lines|sh|json|ini
  lock_timeout = 1 << 9,  // --lock-timeout=SECONDS
};

constexpr std::uint16_t operator|(Option a, Option b) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}
constexpr std::uint16_t operator|(std::uint16_t a, Option b) {
  return static_cast<std::uint16_t>(a | static_cast<std::uint16_t>(b));
}

// What one command takes: its options, and how many operands (with
// --stdin the value operand is not given, so one fewer).
struct CommandGrammar {
  std::string_view command;
  std::uint16_t options;
  std::size_t least_operands;
  std::size_t most_operands;
};

struct CommandOptions {
  bool help = false;
  bool dry_run = false;
  bool diff = false;
  bool all = false;
  bool existing = false;
  bool no_create = false;
  bool uncomment = false;
  bool stdin_value = false;
  std::optional<std::string_view> default_text;
  Format format = Format::value;
  std::optional<std::chrono::milliseconds> lock_timeout;
  std::vector<std::string_view> operands;
};

// The options and operands of the words after the command word. An option
// with a value is written --name=VALUE or --name VALUE. "--help" before the
// operands asks for the usage and ends the reading. Fails (Error::refused,
// with a message that names the command) on an unknown option or one the
// command does not take, a value missing or of the wrong form, and a count
// of operands outside the grammar's. The views point into `words`.
Result<CommandOptions> read_command_options(std::span<const std::string> words,
                                            const CommandGrammar& grammar);

// The number of whole milliseconds in a text of seconds ("10", "0.25"):
// nullopt for anything else, a negative time, or more than a day.
std::optional<std::chrono::milliseconds> seconds_of(std::string_view text);

}  // namespace quillbox::cli
