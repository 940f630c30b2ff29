#include "text/unmarked_utf16.h"

namespace quillbox {
namespace {

constexpr bool is_ascii(char byte) {
  return byte > '\0' && static_cast<unsigned char>(byte) < 0x80;
}

// The first character of start, if it is ASCII in UTF-16.
std::optional<TextEncoding> first_character_order(std::string_view start) {
  if (start.size() < 2) return std::nullopt;
  if (is_ascii(start[0]) && start[1] == '\0') return TextEncoding::utf16le;
  if (start[0] == '\0' && is_ascii(start[1])) return TextEncoding::utf16be;
  return std::nullopt;
}

// Where the first line feed byte is, in the bytes that decide.
std::size_t first_line_feed(std::string_view start) {
  return start.substr(0, kUnmarkedUtf16Window).find('\n');
}

}  // namespace

std::size_t unmarked_utf16_wanted(std::string_view start) {
  if (start.size() == 1 && (start[0] == '\0' || is_ascii(start[0]))) return 2;
  if (!first_character_order(start)) return start.size();
  const std::size_t feed = first_line_feed(start);
  // No line feed yet, or none beside it to tell.
  if (feed == std::string_view::npos) {
    return start.size() < kUnmarkedUtf16Window ? kUnmarkedUtf16Window : start.size();
  }
  return feed + 1 < start.size() ? start.size() : feed + 2;
}

std::optional<TextEncoding> unmarked_utf16(std::string_view start) {
  const std::optional<TextEncoding> order = first_character_order(start);
  if (!order) return std::nullopt;
  const std::size_t feed = first_line_feed(start);
  if (feed == std::string_view::npos) return order;
  if (*order == TextEncoding::utf16le) {
    const bool line_feed = feed % 2 == 0 && feed + 1 < start.size() && start[feed + 1] == '\0';
    return line_feed ? order : std::nullopt;
  }
  const bool line_feed = feed % 2 == 1 && start[feed - 1] == '\0';
  return line_feed ? order : std::nullopt;
}

}  // namespace quillbox
