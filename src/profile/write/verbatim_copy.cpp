#include "profile/write/verbatim_copy.h"

#include "platform/byte_search.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// Copies the first n bytes of the buffered lines, in one piece when that is
// byte-identical, else one line at a time.
void copy_buffered(LineReader& input, LineWriter& output, std::string_view lines) {
  if (copies_verbatim(lines, output.uses_crlf())) {
    output.write(lines);
    input.skip_buffered(lines.size());
    return;
  }
  std::size_t left_over = input.buffered_size() - lines.size();
  std::string_view line;
  while (input.buffered_size() > left_over && input.next(line)) output.write_line(line);
}

// Offset of the first line of `lines` that begins with c; lines.size() when none.
std::size_t first_line_beginning_with(std::string_view lines, char c) {
  std::size_t at = 0;
  while (at < lines.size()) {
    if (lines[at] == c && (at == 0 || lines[at - 1] == '\n')) return at;
    const char* hit = platform::find_byte(lines.data() + at + 1, lines.size() - at - 1, c);
    if (hit == nullptr) return lines.size();
    at = static_cast<std::size_t>(hit - lines.data());
  }
  return lines.size();
}

}  // namespace

bool copies_verbatim(std::string_view lines, bool crlf) {
  const char* begin = lines.data();
  const char* end = begin + lines.size();
  if (!crlf) {
    // A CR right before a line feed is dropped on reading.
    for (const char* cr = begin;
         (cr = platform::find_byte(cr, static_cast<std::size_t>(end - cr), '\r')) != nullptr;
         ++cr) {
      if (cr + 1 < end && cr[1] == '\n') return false;
    }
    return true;
  }
  // Every line feed must already stand behind a CR.
  for (const char* feed = begin;
       (feed = platform::find_byte(feed, static_cast<std::size_t>(end - feed), '\n')) != nullptr;
       ++feed) {
    if (feed == begin || feed[-1] != '\r') return false;
  }
  return true;
}

void copy_rest(LineReader& input, LineWriter& output) {
  std::string_view line;
  for (;;) {
    std::string_view lines = input.buffered_lines();
    if (!lines.empty()) {
      copy_buffered(input, output, lines);
      continue;
    }
    // A line that runs past the buffer, or the last one without a line feed.
    if (!input.next(line)) return;
    output.write_line(line);
  }
}

void copy_up_to_header(LineReader& input, LineWriter& output) {
  for (;;) {
    std::string_view lines = input.buffered_lines();
    std::size_t header = first_line_beginning_with(lines, '[');
    if (header > 0) copy_buffered(input, output, lines.substr(0, header));
    if (header < lines.size() || lines.empty()) return;
  }
}

}  // namespace quillbox
