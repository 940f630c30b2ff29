#include "profile/write/verbatim_copy.h"

#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// Copies the first n bytes of the stored lines, in one piece when that is
// byte-identical, else one line at a time.
void copy_buffered(LineReader& input, LineWriter& output, std::string_view lines) {
  if (copies_verbatim(lines, output.uses_crlf(), input.stored_unit())) {
    output.write_stored_lines(lines);
    input.skip_stored(lines.size());
    return;
  }
  std::size_t left_over = input.buffered_size() - lines.size();
  std::string_view line;
  while (input.buffered_size() > left_over && input.next(line)) output.write_line(line);
}

}  // namespace

bool copies_verbatim(std::string_view lines, bool crlf, StoredUnit unit) {
  const std::size_t width = width_of(unit);
  if (!crlf) {
    // A CR right before a line feed is dropped on reading.
    for (std::size_t cr = find_unit(lines, '\r', unit); cr != std::string_view::npos;
         cr = find_unit(lines, '\r', unit, cr + width)) {
      if (cr + 2 * width <= lines.size() && unit_is(lines, cr + width, '\n', unit)) return false;
    }
    return true;
  }
  // Every line feed must already stand behind a CR.
  for (std::size_t feed = find_unit(lines, '\n', unit); feed != std::string_view::npos;
       feed = find_unit(lines, '\n', unit, feed + width)) {
    if (feed == 0 || !unit_is(lines, feed - width, '\r', unit)) return false;
  }
  return true;
}

std::size_t copy_buffered_lines(LineReader& input, LineWriter& output, std::size_t count,
                                bool* blank) {
  std::string_view lines = input.stored_lines();
  const StoredUnit unit = input.stored_unit();
  std::size_t end = 0;
  std::size_t copied = 0;
  for (; copied < count; ++copied) {
    std::size_t feed = find_unit(lines, '\n', unit, end);
    if (feed == std::string_view::npos) break;
    end = feed + width_of(unit);
  }
  if (copied == 0) return 0;
  if (blank != nullptr) *blank = last_line_is_blank(lines.substr(0, end), unit);
  copy_buffered(input, output, lines.substr(0, end));
  return copied;
}

void copy_rest(LineReader& input, LineWriter& output) {
  std::string_view line;
  for (;;) {
    std::string_view lines = input.stored_lines();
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
    std::string_view lines = input.stored_lines();
    std::size_t header = lines_before(lines, '[', input.stored_unit());
    if (header > 0) copy_buffered(input, output, lines.substr(0, header));
    if (header < lines.size() || lines.empty()) return;
  }
}

}  // namespace quillbox
