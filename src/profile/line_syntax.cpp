#include "profile/line_syntax.h"

#include <cstring>

namespace quillbox {

bool names_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold_letter(a[i]) != fold_letter(b[i])) return false;
  }
  return true;
}

LineClass classify_line(std::string_view line) {
  if (line.empty()) return LineClass::other;
  if (line.front() == '[') return LineClass::section_header;
  if (line.front() == ';') return LineClass::comment;
  if (line.find('=') != std::string_view::npos) return LineClass::key;
  return LineClass::other;
}

std::size_t first_non_blank(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  return i;
}

bool match_name_view(std::string_view text, std::string_view name, char delimiter) {
  std::size_t n = text.find(delimiter);
  if (n == std::string_view::npos) n = text.size();
  return names_equal(text.substr(0, n), name);
}

std::string_view section_name_of(std::string_view header_line) {
  std::string_view inside = header_line.substr(1);
  return inside.substr(0, inside.find(']'));
}

bool header_opens(std::string_view header_line, std::string_view section) {
  return match_name_view(header_line.substr(1), section, ']');
}

std::string_view key_name_of(std::string_view key_line) {
  std::size_t start = first_non_blank(key_line);
  std::size_t equals = key_line.find('=', start);
  return key_line.substr(start, equals - start);
}

std::string_view value_of(std::string_view key_line) {
  std::string_view after = key_line.substr(key_line.find('=') + 1);
  return after.substr(first_non_blank(after));
}

bool key_line_holds(std::string_view key_line, std::string_view key) {
  return match_name_view(key_line.substr(first_non_blank(key_line)), key, '=');
}

}  // namespace quillbox
