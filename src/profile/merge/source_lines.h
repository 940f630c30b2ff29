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

// Where the first line of text at or after `start` that begins
// with "[" starts; text.size() when none does. Found by looking for "["
// alone, which stands in few other places.
inline std::size_t next_header_line(std::string_view text, std::size_t start) {
  for (std::size_t at = start; at < text.size(); ++at) {
    const void* found = std::memchr(text.data() + at, '[', text.size() - at);
    if (found == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    if (at == 0 || text[at - 1] == '\n') return at;
  }
  return text.size();
}

// The number of lines of text that begin with "[".
inline std::size_t count_header_lines(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = next_header_line(text, 0); at < text.size();
       at = next_header_line(text, at + 1)) {
    ++count;
  }
  return count;
}

// The number of lines of text (every line ended by a line feed).
inline std::size_t count_lines(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += c == '\n' ? 1 : 0;
  return count;
}

// The key name of a key line of a section, as the key listing gives it,
// before it is checked; empty when the line is no key line.
inline std::string_view key_of_line(std::string_view line) {
  if (line.empty() || line.front() == '[' || line.front() == ';') return {};
  const void* equals = std::memchr(line.data(), '=', line.size());
  if (equals == nullptr) return {};
  std::string_view name(line.data(),
                        static_cast<std::size_t>(static_cast<const char*>(equals) - line.data()));
  name.remove_prefix(first_non_blank(name));
  return name;
}

// The key name that a key line of a section gives a write, as the key
// listing gives it; empty when the line is no key line. Key names that are
// empty or that the write refuses give no write either.
inline std::string_view written_key(std::string_view line) {
  std::string_view name = key_of_line(line);
  if (!key_can_be_written(name)) return {};
  return name;
}

// The key name of the key line that starts at `start`, which is known to
// give a write: as written_key gives it, found without looking for the
// line's end or checking the name again.
inline std::string_view known_key_at(std::string_view text, std::size_t start) {
  const char* begin = text.data() + start;
  const void* equals = std::memchr(begin, '=', text.size() - start);
  std::string_view name(begin, static_cast<std::size_t>(static_cast<const char*>(equals) - begin));
  name.remove_prefix(first_non_blank(name));
  return name;
}

// Can the value of the key line be written? A key is written with the value
// of its first line, which the write refuses when it breaks its line.
inline bool value_can_be_written(std::string_view line) {
  return !breaks_line(value_of(line));
}

}  // namespace quillbox
