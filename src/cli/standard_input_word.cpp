#include "cli/standard_input_word.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

// Blanks end a word: space, tab, line feed, vertical tab, form feed and
// carriage return, as between the words of a profile line.
constexpr bool is_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The word's bytes as they were read.
bool read_word(int fd, std::string& word) {
  word.clear();
  // On a file, read in blocks and seek back to the blank after the word; a
  // pipe or terminal can give nothing back, so it is read byte by byte.
  const bool seekable = platform::can_unread(fd);
  std::string block(seekable ? kBlockSize : 1, '\0');
  for (;;) {
    const std::ptrdiff_t got = platform::read_from_stream(fd, block.data(), block.size());
    if (got < 0) return false;
    if (got == 0) return !word.empty();
    const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
    std::size_t start = 0;
    if (word.empty()) {
      while (start < bytes.size() && is_blank(bytes[start])) ++start;
    }
    std::size_t stop = start;
    while (stop < bytes.size() && !is_blank(bytes[stop])) ++stop;
    word.append(bytes.substr(start, stop - start));
    if (stop < bytes.size()) {
      if (seekable) platform::unread(fd, bytes.size() - stop);
      return true;
    }
  }
}

}  // namespace

std::optional<std::string> read_standard_input_word(int fd) {
  std::string word;
  if (!read_word(fd, word)) return std::nullopt;
  return platform::text_from_standard_input(std::move(word));
}

}  // namespace quillbox::cli
