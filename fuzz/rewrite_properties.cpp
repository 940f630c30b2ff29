#include "rewrite_properties.h"

#include <vector>

#include "fuzz_support.h"
#include "profile/line_syntax.h"

namespace quillbox::fuzz {
namespace {

bool has_text(std::string_view line) {
  return first_non_blank(line) < line.size();
}

// The old lines that must appear, in order, in the new contents: every line
// with text, as the mode leaves it (nullopt where the mode may drop it).
std::vector<std::optional<std::string>> protected_lines(const std::vector<std::string>& lines,
                                                        const WriteRequest& r, bool crlf) {
  std::vector<std::optional<std::string>> kept;
  for (const std::string& line : lines) {
    if (has_text(line)) {
      kept.emplace_back(line);
    } else {
      kept.emplace_back(std::nullopt);
    }
  }
  std::size_t header = 0;
  while (header < lines.size() && !(classify_line(lines[header]) == LineClass::section_header &&
                                    header_opens(lines[header], r.section))) {
    ++header;
  }
  if (r.mode == 10 && header < lines.size()) kept[header].reset();
  bool first_done = false;
  for (std::size_t i = header + 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    LineClass kind = classify_line(line);
    if (kind == LineClass::section_header) break;
    // Deleting the section drops every line of it but its comment lines.
    if (r.mode == 10) {
      if (kind != LineClass::comment) kept[i].reset();
      continue;
    }
    if (kind != LineClass::key) continue;
    if (!r.key || !key_line_holds(line, *r.key)) continue;
    bool has_value = r.value && names_equal(value_of(line), *r.value);
    switch (r.mode) {
      case 0:
      case 1:
      case 3:
      case 7:
        if (!first_done) kept[i].reset();
        first_done = true;
        break;
      case 2:
        if (!first_done) kept[i] = line + *r.value;
        first_done = true;
        break;
      case 6:
        kept[i] = ";" + line;
        break;
      case 8:
        if (has_value && !first_done) {
          kept[i].reset();
          first_done = true;
        }
        break;
      case 9:
        if (has_value) kept[i] = ";" + line;
        break;
      default:
        break;
    }
  }
  // Under LF line ends a line that ends with a CR comes back without it.
  if (!crlf) {
    for (auto& line : kept) {
      if (line && !line->empty() && line->back() == '\r') line->pop_back();
    }
  }
  return kept;
}

// A line that a mode of 0 to 5 may add: the key line, or the new header.
bool allowed_new_line(std::string_view line, const WriteRequest& r) {
  if (r.mode > 5 || !r.key) return false;
  if (line == "[" + r.section + "]") return true;
  // The key line, behind the leading blanks of the line it replaces (a key
  // may itself begin with blanks).
  std::string start = *r.key + "=";
  for (std::size_t blanks = 0; blanks <= first_non_blank(line); ++blanks) {
    if (line.substr(blanks).starts_with(start)) return true;
  }
  return false;
}

void check_lines(const std::vector<std::string>& read_lines,
                 const std::vector<std::string>& old_lines,
                 const std::vector<std::string>& new_lines, const WriteRequest& r, bool crlf,
                 std::string_view detail) {
  std::vector<std::optional<std::string>> kept = protected_lines(read_lines, r, crlf);
  std::size_t at = 0;
  std::size_t foreign = 0;
  std::string report(detail);
  for (const auto& line : kept) {
    if (!line) continue;
    while (at < new_lines.size() && new_lines[at] != *line) {
      if (has_text(new_lines[at])) {
        ++foreign;
        check(allowed_new_line(new_lines[at], r), "no foreign line appears",
              report + "\nforeign line " + quoted(new_lines[at]));
      }
      ++at;
    }
    check(at < new_lines.size(), "a line with text survives",
          report + "\nlost line " + quoted(*line));
    ++at;
  }
  for (; at < new_lines.size(); ++at) {
    if (!has_text(new_lines[at])) continue;
    ++foreign;
    check(allowed_new_line(new_lines[at], r), "no foreign line appears",
          report + "\nforeign line " + quoted(new_lines[at]));
  }
  check(foreign <= 2, "at most a header and a key line are added", report);
  check(new_lines.size() <= old_lines.size() + 3, "at most three lines are added", report);
}

void check_plain_write(const std::vector<std::string>& old_lines,
                       const std::vector<std::string>& new_lines, const WriteRequest& r,
                       std::int16_t result, std::string_view detail) {
  std::string report(detail);
  // A name that the reader cannot see as written ("]" in the section, "=" or
  // leading blanks in the key) makes a line that reads as another name.
  if (!readable_name(r.section, *r.key)) return;
  for (const auto& [section, key] : visible_pairs(old_lines, new_lines)) {
    if (names_equal(section, r.section) && names_equal(key, *r.key)) continue;
    auto before = visible_value(old_lines, section, key);
    auto after = visible_value(new_lines, section, key);
    check(before == after, "a plain write leaves every other value as it was",
          report + "\nsection " + quoted(section) + " key " + quoted(key) + " was " +
              quoted(before.value_or("(none)")) + " now " + quoted(after.value_or("(none)")));
  }
  check(result == saturate(r.value->size()), "a plain write gives the value's length", report);
  if (!reads_back(r)) return;
  auto written = visible_value(new_lines, r.section, *r.key);
  check(written == r.value, "the key reads back as written",
        report + "\nreads " + quoted(written.value_or("(none)")));
}

}  // namespace

bool reads_back(const WriteRequest& r) {
  if (!r.key || !r.value || !readable_name(r.section, *r.key)) return false;
  const std::string& value = *r.value;
  return !value.empty() && !is_blank(value.front()) && value.back() != '\r';
}

void check_rewrite(std::string_view old_text, std::string_view new_text, const WriteRequest& r,
                   std::int16_t result, std::string_view detail) {
  std::vector<std::string> old_lines = rewritable_lines(old_text);
  std::vector<std::string> new_lines = split_lines(new_text);
  std::string report = std::string(detail) + "\nnew text " + quoted(new_text);
  if (rewrite_may_change_form(old_text)) return;
  check_lines(split_lines(old_text), old_lines, new_lines, r, first_line_ends_with_crlf(old_text),
              report);
  if (r.mode == 0) check_plain_write(old_lines, new_lines, r, result, report);
}

}  // namespace quillbox::fuzz
