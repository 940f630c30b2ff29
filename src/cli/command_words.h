// The words of one command: the command word and its operands, from the
// command line or from a response file (@filename, one word per line).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::cli {

// The command word and the five operands that a command can use; the
// words after them are dropped, but for a command that reads options,
// which takes every word of the command line or the response file.
inline constexpr std::size_t kMostWords = 6;

struct CommandWords {
  std::vector<std::string> words;  // the command word, then its operands
  // not_text[i]: words[i] is not text. Windows can hand over a word that
  // UTF-8 cannot carry (an unpaired surrogate): such a word is kept for
  // messages, and no command takes it as a name or a value. A word beyond
  // the vector is text.
  std::vector<bool> not_text;

  // Word i; empty beyond the words.
  std::string_view word(std::size_t i) const {
    return i < words.size() ? std::string_view(words[i]) : std::string_view();
  }
  bool is_text(std::size_t i) const { return i >= not_text.size() || !not_text[i]; }
  // The number of operands: -1 when there is not even a command word.
  int operand_count() const { return static_cast<int>(words.size()) - 1; }
};

// The command of the program's arguments (arguments[0] is the program's
// own name, not_text as in CommandWords): the words after it, or those of
// the response file that arguments[1] names as @filename. nullopt, after a
// message, when the response file cannot be read (exit status 5). A
// response file named by a word that is not text is not the one that was
// meant: it is never opened.
std::optional<CommandWords> collect_command(const std::vector<std::string>& arguments,
                                            const std::vector<bool>& not_text);

// The words of a response file: one word per line, up to six (every one
// for a command that reads options), lines
// beginning with ';' skipped, every other line taken whole up to its first
// NUL byte, as a text of the engine ends there. nullopt after a message when
// the file cannot be opened or read, or holds UTF-16 without its byte-order
// mark.
std::optional<CommandWords> read_response_file(std::string_view name);

}  // namespace quillbox::cli
