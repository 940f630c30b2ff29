#include "text/stored_units.h"

#include "platform/byte_search.h"

namespace quillbox {
namespace {

// Where the byte that tells the character stands in a UTF-16 unit: the low
// byte, first in little-endian order.
constexpr std::size_t lane_of(StoredUnit unit) {
  return unit == StoredUnit::utf16be ? 1 : 0;
}

// "[" and letters are rare in UTF-8 but for the lines they begin: they are
// sought themselves. Elsewhere they may stand inside other characters as
// often as not, and each line feed is looked behind instead.
std::size_t lines_before_in_utf8(std::string_view lines, char c) {
  std::size_t from = 1;
  for (;;) {
    std::size_t found = find_unit(lines, c, StoredUnit::byte, from);
    if (found == std::string_view::npos) return lines.size();
    if (lines[found - 1] == '\n') return found;
    from = found + 1;
  }
}

}  // namespace

bool unit_is(std::string_view bytes, std::size_t at, char c, StoredUnit unit) {
  if (width_of(unit) == 1) return bytes[at] == c;
  std::size_t lane = lane_of(unit);
  return bytes[at + lane] == c && bytes[at + (lane ^ 1)] == '\0';
}

bool last_line_is_blank(std::string_view lines, StoredUnit unit) {
  const std::size_t width = width_of(unit);
  std::string_view line = lines.substr(0, lines.size() - width);
  const std::size_t feed = find_last_unit(line, '\n', unit);
  if (feed != std::string_view::npos) line.remove_prefix(feed + width);
  for (std::size_t at = 0; at + width <= line.size(); at += width) {
    const bool blank = unit_is(line, at, ' ', unit) || unit_is(line, at, '\t', unit) ||
                       unit_is(line, at, '\v', unit) || unit_is(line, at, '\f', unit) ||
                       unit_is(line, at, '\r', unit);
    if (!blank) return false;
  }
  return true;
}

std::size_t find_unit(std::string_view bytes, char c, StoredUnit unit, std::size_t from) {
  const std::size_t size = whole_units(bytes.size(), unit);
  const char* const data = bytes.data();
  if (width_of(unit) == 1) {
    if (from >= size) return std::string_view::npos;
    const char* hit = platform::find_byte(data + from, size - from, c);
    return hit == nullptr ? std::string_view::npos : static_cast<std::size_t>(hit - data);
  }
  const std::size_t lane = lane_of(unit);
  for (std::size_t at = from + lane; at < size;) {
    const char* hit = platform::find_byte(data + at, size - at, c);
    if (hit == nullptr) return std::string_view::npos;
    std::size_t found = static_cast<std::size_t>(hit - data);
    // The byte of a unit that stands for another character, or the other
    // byte of one, is passed over.
    if (found % 2 == lane && data[found ^ 1] == '\0') return found - lane;
    at = found + 1;
  }
  return std::string_view::npos;
}

std::size_t find_last_unit(std::string_view bytes, char c, StoredUnit unit) {
  if (width_of(unit) == 1) return bytes.rfind(c);
  for (std::size_t at = whole_units(bytes.size(), unit); at >= 2;) {
    at -= 2;
    if (unit_is(bytes, at, c, unit)) return at;
  }
  return std::string_view::npos;
}

std::size_t lines_before(std::string_view lines, char c, StoredUnit unit) {
  const std::size_t width = width_of(unit);
  if (lines.size() < width || unit_is(lines, 0, c, unit)) return 0;
  if (unit == StoredUnit::byte) return lines_before_in_utf8(lines, c);
  for (std::size_t feed = find_unit(lines, '\n', unit); feed != std::string_view::npos;
       feed = find_unit(lines, '\n', unit, feed + width)) {
    std::size_t next = feed + width;
    if (next + width <= lines.size() && unit_is(lines, next, c, unit)) return next;
  }
  return lines.size();
}

}  // namespace quillbox
