// The front end's collection of words: a response file of any bytes against
// the plain model of its lines, the command line of any words, and the
// command lookup of any word against the table read in the plain way.
#include <algorithm>

#include "cli/command_table.h"
#include "cli/command_words.h"
#include "fuzz_support.h"
#include "profile/line_syntax.h"

namespace {

using quillbox::fuzz::check;
using quillbox::fuzz::quoted;
namespace cli = quillbox::cli;

void check_response_file(const std::string& text) {
  quillbox::fuzz::MemoryFile file(text);
  std::optional<cli::CommandWords> command = cli::read_response_file(file.path());
  std::vector<std::string> lines = quillbox::fuzz::split_lines(text);
  std::string detail = "response file " + quoted(text);
  // A first line with a NUL byte is UTF-16 without its mark: no word.
  if (!lines.empty() && lines.front().find('\0') != std::string::npos) {
    check(!command, "UTF-16 without its mark is refused", detail);
    return;
  }
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    // A command that reads options takes every word; any other six at most.
    const cli::CommandRow* row =
        words.empty() ? nullptr : cli::find_row(cli::strip_command_word(words.front()));
    const bool every_word = row != nullptr && row->rules == cli::WordRules::options;
    if (words.size() == cli::kMostWords && !every_word) break;
    if (!line.empty() && line.front() == ';') continue;
    words.push_back(line.substr(0, line.find('\0')));
  }
  check(command.has_value(), "a readable response file is collected", detail);
  check(command->words == words, "each line is one word, up to its first NUL", detail);
  check(command->operand_count() == static_cast<int>(words.size()) - 1, "operands counted", detail);
}

void check_command_line(const std::vector<std::string>& words) {
  // A word beginning with '@' names a response file, checked above.
  if (words.size() > 1 && !words[1].empty() && words[1].front() == '@') return;
  std::vector<bool> not_text(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) not_text[i] = words[i].size() % 3 == 1;
  std::optional<cli::CommandWords> command = cli::collect_command(words, not_text);
  check(command.has_value(), "a command line is collected");
  // A command that reads options takes every word; any other six at most.
  const std::size_t given = words.size() > 0 ? words.size() - 1 : 0;
  const cli::CommandRow* row =
      given > 0 ? cli::find_row(cli::strip_command_word(words[1])) : nullptr;
  const bool every_word = row != nullptr && row->rules == cli::WordRules::options;
  const std::size_t taken = every_word ? given : std::min(given, cli::kMostWords);
  check(command->words.size() == taken, "at most six words after the program's name are taken");
  for (std::size_t i = 0; i < taken; ++i) {
    check(command->word(i) == words[i + 1], "words are taken in order", quoted(words[i + 1]));
    check(command->is_text(i) == !not_text[i + 1], "a word keeps whether it is text",
          quoted(words[i + 1]));
  }
  check(command->word(taken).empty() && command->is_text(taken), "beyond the words: empty text");
}

void check_lookup(const std::string& word) {
  std::string_view stripped = word;
  while (!stripped.empty() && (stripped.front() == '-' || stripped.front() == '/')) {
    stripped.remove_prefix(1);
  }
  check(cli::strip_command_word(word) == stripped, "leading - and / are stripped", quoted(word));
  const cli::CommandRow* expected = nullptr;
  for (const cli::CommandRow& row : cli::kCommandTable) {
    bool match = stripped.size() == 1 ? row.alias == stripped.front()
                                      : quillbox::names_equal(row.name, stripped);
    if (match) {
      expected = &row;
      break;
    }
  }
  check(cli::find_row(stripped) == expected, "the first matching row is found", quoted(word));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::fuzz::Input input(data, size);
  // The first byte once chose how many rows the lookup searched; it is
  // skipped, so that saved inputs keep their words.
  input.byte();
  std::string word = input.text();
  check_lookup(word);
  std::vector<std::string> words;
  std::string rest(input.rest());
  check_response_file(rest);
  quillbox::fuzz::Input pieces(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
  while (!pieces.empty() && words.size() < 12) words.push_back(pieces.text());
  check_command_line(words);
  return 0;
}
