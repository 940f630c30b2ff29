// Runs of whole lines taken from a LineReader's buffer in one piece.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/line_reader.h"

namespace quillbox {

// Length of the whole lines at the start of `lines` (raw bytes, each line
// ended by a line feed) in front of the first one that CR LF ends: for
// those, the bytes are the lines that a LineReader gives, line feeds and all.
inline std::size_t lines_without_crlf(std::string_view lines) {
  for (std::size_t cr = lines.find('\r'); cr != std::string_view::npos;
       cr = lines.find('\r', cr + 1)) {
    if (cr + 1 == lines.size() || lines[cr + 1] != '\n') continue;
    std::size_t feed = cr == 0 ? std::string_view::npos : lines.rfind('\n', cr - 1);
    return feed == std::string_view::npos ? 0 : feed + 1;
  }
  return lines.size();
}

// Hands every line of input to take, in order, each as next() gives it:
// the lines already read into the reader's buffer are cut there, one search
// for the line feed each, without a call of the reader per line.
template <typename Take>
void each_line(LineReader& input, Take take) {
  std::string_view line;
  for (;;) {
    const std::string_view lines = input.buffered_lines();
    if (lines.empty()) {
      if (!input.next(line)) return;
      take(line);
      continue;
    }
    const char* start = lines.data();
    const char* const end = start + lines.size();
    while (start < end) {
      const char* feed = static_cast<const char*>(std::memchr(start, '\n', end - start));
      std::size_t size = static_cast<std::size_t>(feed - start);
      // A CR right before the line feed belongs to the line end.
      if (size > 0 && start[size - 1] == '\r') --size;
      take(std::string_view(start, size));
      start = feed + 1;
    }
    input.skip_buffered(lines.size());
  }
}

}  // namespace quillbox
