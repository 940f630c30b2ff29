// The front end's collection of words: a response file of any bytes against
// the plain model of its lines, the command line of any words, and the
// command lookup of any word against the table read in the plain way.
#include "cli/argument_vector.h"
#include "cli/command_table.h"
#include "fuzz_support.h"
#include "profile/line_syntax.h"

namespace {

using quillbox::fuzz::check;
using quillbox::fuzz::quoted;
namespace cli = quillbox::cli;

void check_response_file(const std::string& text) {
  quillbox::fuzz::MemoryFile file(text);
  cli::ArgumentVector vector;
  std::int16_t status = cli::read_response_file(file.path(), vector);
  std::vector<std::string> lines = quillbox::fuzz::split_lines(text);
  std::string detail = "response file " + quoted(text);
  // A first line with a NUL byte is UTF-16 without its mark: no word.
  if (!lines.empty() && lines.front().find('\0') != std::string::npos) {
    check(status == 5 && vector.collected == 0 && vector.count == 0,
          "UTF-16 without its mark is refused", detail);
    return;
  }
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    if (words.size() == 6) break;
    if (!line.empty() && line.front() == ';') continue;
    words.push_back(line);
  }
  check(status == 0 && vector.collected == 1, "a readable response file is collected", detail);
  check(vector.count == static_cast<std::int16_t>(words.size() + 1), "words taken", detail);
  check(!vector.words[0].has_value(), "slot 0 stays empty", detail);
  for (std::size_t i = 0; i < words.size(); ++i) {
    check(vector.words[i + 1] == words[i], "each line is one word", detail);
  }
  cli::free_arguments(vector);
  check(vector.count == 0, "free_arguments empties the vector", detail);
}

void check_command_line(const std::vector<std::string>& argument_words) {
  std::vector<std::string> copies = argument_words;
  std::vector<char*> argv;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  cli::ArgumentVector vector;
  cli::collect_command_line(static_cast<int>(copies.size()), argv.data(), vector);
  std::size_t taken = std::min<std::size_t>(copies.size(), cli::kSlotCount);
  check(vector.count == static_cast<std::int16_t>(taken), "at most seven words are taken");
  for (std::size_t i = 0; i < taken; ++i) {
    check(vector.view(static_cast<cli::Slot>(i)) == argument_words[i].c_str(),
          "words are taken in order", quoted(argument_words[i]));
  }
}

void check_lookup(const std::string& word, std::size_t rows) {
  std::string_view stripped = word;
  while (!stripped.empty() && (stripped.front() == '-' || stripped.front() == '/')) {
    stripped.remove_prefix(1);
  }
  check(cli::strip_command_word(word) == stripped, "leading - and / are stripped", quoted(word));
  const cli::CommandEntry* expected = nullptr;
  for (std::size_t i = 0; i < std::min(rows, cli::kCommandTable.size()) && !expected; ++i) {
    const cli::CommandEntry& row = cli::kCommandTable[i];
    bool match = stripped.size() == 1 ? row.alias == stripped.front()
                                      : quillbox::names_equal(row.name, stripped);
    if (match) expected = &row;
  }
  check(cli::find_row(stripped, rows) == expected, "the first matching row is found", quoted(word));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::fuzz::Input input(data, size);
  std::size_t rows = input.byte() % 30;
  std::string word = input.text();
  check_lookup(word, rows);
  std::vector<std::string> words;
  std::string rest(input.rest());
  check_response_file(rest);
  quillbox::fuzz::Input pieces(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
  while (!pieces.empty() && words.size() < 12) words.push_back(pieces.text());
  check_command_line(words);
  return 0;
}
