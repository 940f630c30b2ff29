#include "cli/command_words.h"

#include <algorithm>
#include <new>
#include <quillbox/reading.hpp>
#include <quillbox/result.hpp>

#include "cli/command_table.h"
#include "cli/error_output.h"
#include "cli/program_name.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

void report_unreadable_response_file(std::string_view name) {
  write_error(
      {"Error; couldn't open the response file: ", escape_controls(name), platform::line_end()});
}

void report_utf16_without_mark(std::string_view name) {
  const std::string_view end = platform::line_end();
  write_error({end, program_base_name(), " : the response file ", escape_controls(name),
               " holds UTF-16 without a byte-order mark; save it as UTF-8, or as UTF-16 "
               "with its mark...exiting.",
               end});
}

// A word never holds NUL; a first line that does is UTF-16 (each character
// of ASCII one byte and a NUL) stored without the mark that tells so.
bool shows_utf16(std::string_view first_line) {
  return first_line.find('\0') != std::string_view::npos;
}

std::string word_of_line(std::string_view line) {
  return std::string(line.substr(0, line.find('\0')));
}

bool is_not_text(const std::vector<bool>& not_text, std::size_t index) {
  return index < not_text.size() && not_text[index];
}

// A command that reads options takes all the words of its command line or
// response file.
bool takes_every_word(std::string_view command_word) {
  const CommandRow* row = find_row(strip_command_word(command_word));
  return row != nullptr && row->rules == WordRules::options;
}

// The words after the program's name, as far as a command can use them.
CommandWords command_line_words(const std::vector<std::string>& arguments,
                                const std::vector<bool>& not_text) {
  CommandWords command;
  const std::size_t end = arguments.size() > 1 && takes_every_word(arguments[1])
                              ? arguments.size()
                              : std::min(arguments.size(), 1 + kMostWords);
  for (std::size_t i = 1; i < end; ++i) {
    command.words.push_back(arguments[i]);
    command.not_text.push_back(is_not_text(not_text, i));
  }
  return command;
}

}  // namespace

std::optional<CommandWords> collect_command(const std::vector<std::string>& arguments,
                                            const std::vector<bool>& not_text) {
  if (arguments.size() < 2 || arguments[1].empty() || arguments[1].front() != '@') {
    return command_line_words(arguments, not_text);
  }
  const std::string_view name = std::string_view(arguments[1]).substr(1);
  if (is_not_text(not_text, 1)) {
    report_unreadable_response_file(name);
    return std::nullopt;
  }
  return read_response_file(name);
}

std::optional<CommandWords> read_response_file(std::string_view name) {
  CommandWords command;
  bool first_line = true;
  bool utf16_without_mark = false;
  // Read up to the last word the command can use, and not beyond.
  Result<std::size_t> read =
      quillbox::visit_lines(FileName::from_utf8(name), [&](std::string_view line) {
        if (first_line && shows_utf16(line)) {
          utf16_without_mark = true;
          return false;
        }
        first_line = false;
        if (!line.empty() && line.front() == ';') return true;
        command.words.push_back(word_of_line(line));
        return command.words.size() < kMostWords || takes_every_word(command.words.front());
      });
  // Memory that ran out ends the program as its own would, with that message.
  if (!read && read.error() == Error::out_of_memory) throw std::bad_alloc();
  // A command taken from part of a file is not the command that was meant.
  if (!read) {
    report_unreadable_response_file(name);
    return std::nullopt;
  }
  if (utf16_without_mark) {
    report_utf16_without_mark(name);
    return std::nullopt;
  }
  return command;
}

}  // namespace quillbox::cli
