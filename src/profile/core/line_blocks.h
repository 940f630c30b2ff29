// Runs of whole lines taken from a LineReader's buffer in one piece.
#pragma once

#include <cstddef>
#include <string_view>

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

}  // namespace quillbox
