#include "cli/argument_vector.h"

#include <new>
#include <quillbox/reading.hpp>
#include <quillbox/result.hpp>
#include <string>
#include <vector>

#include "cli/error_output.h"
#include "cli/exit_status.h"
#include "cli/help_pager.h"
#include "cli/program_name.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

constexpr std::size_t kResponseFileWords = kSlotCount - 1;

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

bool is_not_text(const std::vector<bool>& not_text, std::size_t index) {
  return index < not_text.size() && not_text[index];
}

// The file that a word that is not text names is not the one that was
// meant; it is never opened.
std::int16_t refuse_response_file(std::string_view name) {
  report_unreadable_response_file(name);
  return exit_status::no_response_file;
}

void mark_words_not_text(const std::vector<bool>& not_text, ArgumentVector& vector) {
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    vector.not_text[slot] = is_not_text(not_text, slot);
  }
}

}  // namespace

const char* ArgumentVector::text(Slot slot) const {
  const std::optional<std::string>& word = words[static_cast<std::size_t>(slot)];
  return word ? word->c_str() : nullptr;
}

std::string_view ArgumentVector::view(Slot slot) const {
  const char* word = text(slot);
  return word ? std::string_view(word) : std::string_view();
}

ArgumentVector& collect_arguments(int argc, char** argv, ArgumentVector& vector,
                                  const std::vector<bool>& not_text) {
  vector.count = 0;
  vector.collected = 0;
  vector.status = 0;
  vector.not_text = {};
  if (argc <= 1) {
    show_help();
    vector.status = exit_status::done;
  } else if (argv[1][0] == '@') {
    vector.status = is_not_text(not_text, 1) ? refuse_response_file(argv[1] + 1)
                                             : read_response_file(argv[1] + 1, vector);
  } else {
    vector.status = collect_command_line(argc, argv, vector);
    mark_words_not_text(not_text, vector);
  }
  return vector;
}

std::int16_t collect_command_line(int argc, char** argv, ArgumentVector& vector) {
  if (vector.collected != 0) return 0;
  std::size_t taken = 0;
  while (taken < kSlotCount && taken < static_cast<std::size_t>(argc)) {
    vector.words[taken] = std::string(argv[taken]);
    ++taken;
  }
  vector.count = static_cast<std::int16_t>(taken);
  vector.collected = 1;
  return 0;
}

std::int16_t read_response_file(std::string_view name, ArgumentVector& vector) {
  if (vector.collected != 0) return 0;
  // Read up to the last word the command can use, and not beyond.
  std::size_t taken = 0;
  bool first_line = true;
  bool utf16_without_mark = false;
  Result<std::size_t> read =
      quillbox::visit_lines(FileName::from_utf8(name), [&](std::string_view line) {
        if (first_line && shows_utf16(line)) {
          utf16_without_mark = true;
          return false;
        }
        first_line = false;
        if (!line.empty() && line.front() == ';') return true;
        vector.words[1 + taken] = std::string(line);
        ++taken;
        return taken < kResponseFileWords;
      });
  // Memory that ran out ends the program as its own would, with that message.
  if (!read && read.error() == Error::out_of_memory) throw std::bad_alloc();
  if (!read) {
    // A command taken from part of a file is not the command that was meant.
    for (std::size_t slot = 1; slot <= taken; ++slot) vector.words[slot].reset();
    report_unreadable_response_file(name);
    return exit_status::no_response_file;
  }
  if (utf16_without_mark) {
    report_utf16_without_mark(name);
    return exit_status::no_response_file;
  }
  vector.count = static_cast<std::int16_t>(taken + 1);
  vector.collected = 1;
  return 0;
}

void free_arguments(ArgumentVector& vector) {
  for (std::int16_t slot = 0; slot < vector.count; ++slot) {
    vector.words[static_cast<std::size_t>(slot)].reset();
  }
  vector.count = 0;
}

}  // namespace quillbox::cli
