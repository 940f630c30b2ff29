// The lines of a text held in memory in which every line, the last one too,
// ends with a line feed: a profile read whole. Walked with the same calls
// as a LineReader, so that the section scan serves both.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillbox {

class TextLines {
 public:
  explicit TextLines(std::string_view text) : rest_(text) {}

  // The next line without its line feed; false at the end of the text.
  bool next(std::string_view& line) {
    if (rest_.empty()) return false;
    const std::size_t feed = rest_.find('\n');
    line = rest_.substr(0, feed);
    rest_.remove_prefix(feed == std::string_view::npos ? rest_.size() : feed + 1);
    return true;
  }

  // The lines not yet taken; they are whole lines.
  std::string_view buffered_lines() const { return rest_; }

  // Marks the first n bytes of buffered_lines() as taken; n ends on a line start.
  void skip_buffered(std::size_t n) { rest_.remove_prefix(n); }

 private:
  std::string_view rest_;
};

}  // namespace quillbox
