// The lines of a source profile's text as the merge reads them: every line
// ended by one line feed.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "profile/core/write_texts.h"
#include "profile/line_syntax.h"

namespace quillbox {

// The line that starts at `start`, without its line feed.
inline std::string_view source_line_at(std::string_view text, std::size_t start) {
  const char* begin = text.data() + start;
  const void* feed = std::memchr(begin, '\n', text.size() - start);
  return {begin, static_cast<std::size_t>(static_cast<const char*>(feed) - begin)};
}

// Calls visit(line, start) for each line of text from `start` on, in order,
// while visit returns true.
template <typename Visit>
void each_source_line(std::string_view text, std::size_t start, Visit visit) {
  while (start < text.size()) {
    std::string_view line = source_line_at(text, start);
    if (!visit(line, start)) return;
    start += line.size() + 1;
  }
}

// The key name that a key line of a section gives a write, as the key
// listing gives it; empty when the line is no key line. Key names that are
// empty or that the write refuses give no write either.
inline std::string_view written_key(std::string_view line) {
  if (line.empty() || line.front() == '[' || line.front() == ';') return {};
  const void* equals = std::memchr(line.data(), '=', line.size());
  if (equals == nullptr) return {};
  std::string_view name(line.data(),
                        static_cast<std::size_t>(static_cast<const char*>(equals) - line.data()));
  name.remove_prefix(first_non_blank(name));
  if (!key_can_be_written(name)) return {};
  return name;
}

// Can the value of the key line be written? A key is written with the value
// of its first line, which the write refuses when it breaks its line.
inline bool value_can_be_written(std::string_view line) {
  return !breaks_line(value_of(line));
}

}  // namespace quillbox
