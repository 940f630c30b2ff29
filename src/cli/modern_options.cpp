#include "cli/modern_options.h"

#include <array>
#include <charconv>
#include <cmath>

namespace quillbox::cli {
namespace {

struct OptionRow {
  std::string_view name;  // after "--"
  char letter;            // after "-"; ' ' where there is none
  Option option;
  bool takes_value;
};

constexpr auto kOptions = std::to_array<OptionRow>({
    {"dry-run", 'n', Option::dry_run, false},
    {"diff", ' ', Option::diff, false},
    {"all", ' ', Option::all, false},
    {"existing", ' ', Option::existing, false},
    {"no-create", ' ', Option::no_create, false},
    {"uncomment", ' ', Option::uncomment, false},
    {"stdin", ' ', Option::stdin_value, false},
    {"default", ' ', Option::default_text, true},
    {"format", ' ', Option::format, true},
    {"lock-timeout", ' ', Option::lock_timeout, true},
});

constexpr auto kFormats = std::to_array<std::pair<std::string_view, Format>>({
    {"value", Format::value},
    {"lines", Format::lines},
    {"sh", Format::sh},
    {"json", Format::json},
    {"ini", Format::ini},
});

Failure wrong_use(const CommandGrammar& grammar, std::string_view what) {
  return Failure(Error::refused, std::string(grammar.command) + ": " + std::string(what));
}

const OptionRow* find_option(std::string_view word) {
  for (const OptionRow& row : kOptions) {
    if (word.starts_with("--") ? word.substr(2) == row.name
                               : word.size() == 2 && word[1] == row.letter) {
      return &row;
    }
  }
  return nullptr;
}

bool takes(const CommandGrammar& grammar, Option option) {
  return (grammar.options & static_cast<std::uint16_t>(option)) != 0;
}

// Puts the option's value in its place; false when the value has the wrong form.
bool set_value(CommandOptions& options, Option option, std::string_view value) {
  switch (option) {
    case Option::default_text:
      options.default_text = value;
      return true;
    case Option::format:
      for (const auto& [name, format] : kFormats) {
        if (name == value) {
          options.format = format;
          return true;
        }
      }
      return false;
    case Option::lock_timeout:
      options.lock_timeout = seconds_of(value);
      return options.lock_timeout.has_value();
    default:
      return false;
  }
}

void set_flag(CommandOptions& options, Option option) {
  switch (option) {
    case Option::dry_run:
      options.dry_run = true;
      break;
    case Option::diff:
      options.diff = true;
      break;
    case Option::all:
      options.all = true;
      break;
    case Option::existing:
      options.existing = true;
      break;
    case Option::no_create:
      options.no_create = true;
      break;
    case Option::uncomment:
      options.uncomment = true;
      break;
    case Option::stdin_value:
      options.stdin_value = true;
      break;
    default:
      break;
  }
}

}  // namespace

std::optional<std::chrono::milliseconds> seconds_of(std::string_view text) {
  double seconds = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!(seconds >= 0 && seconds <= 86400)) return std::nullopt;
  return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

Result<CommandOptions> read_command_options(std::span<const std::string> words,
                                            const CommandGrammar& grammar) {
  CommandOptions options;
  std::size_t i = 0;
  for (; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word == "--") {
      ++i;
      break;
    }
    if (word.size() < 2 || word.front() != '-') break;
    if (word == "--help") {
      options.help = true;
      return options;
    }
    const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string_view::npos;
    const std::string_view spelled = word.substr(0, equals);
    const OptionRow* row = find_option(spelled);
    if (row == nullptr || !takes(grammar, row->option)) {
      return wrong_use(grammar, "unknown option '" + escape_controls(spelled) + "'");
    }
    if (!row->takes_value) {
      if (equals != std::string_view::npos) {
        return wrong_use(grammar, "the option '" + std::string(spelled) + "' takes no value");
      }
      set_flag(options, row->option);
      continue;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      value = words[++i];
    } else {
      return wrong_use(grammar, "the option '" + std::string(spelled) + "' needs a value");
    }
    if (!set_value(options, row->option, value)) {
      return wrong_use(grammar, "the option '" + std::string(spelled) +
                                    "' cannot take the value '" + escape_controls(value) + "'");
    }
  }
  for (; i < words.size(); ++i) options.operands.emplace_back(words[i]);
  const std::size_t given_less = options.stdin_value ? 1 : 0;
  const std::size_t count = options.operands.size() + given_less;
  if (count < grammar.least_operands) return wrong_use(grammar, "too few operands");
  if (count > grammar.most_operands) return wrong_use(grammar, "too many operands");
  return options;
}

}  // namespace quillbox::cli
