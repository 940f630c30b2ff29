#include "merge_target.h"

#include "line_reader.h"
#include "line_syntax.h"
#include "line_writer.h"

namespace quillbox::cli {
namespace {

// What a line under a header is to a write that walks the section.
enum class BodyLine {
  comment,  // copied where it stands, never ends a run of blank lines
  blank,    // empty or blanks only: held back, written back empty
  text,     // a key line or a line with text: writes back the held lines
};

BodyLine body_line(std::string_view line) {
  if (!line.empty() && line.front() == ';') return BodyLine::comment;
  if (first_non_blank(line) == line.size()) return BodyLine::blank;
  return BodyLine::text;
}

std::string key_line(std::string_view key, std::string_view value) {
  std::string line;
  line.reserve(key.size() + 1 + value.size());
  line.append(key).append(1, '=').append(value);
  return line;
}

}  // namespace

bool MergeTarget::load(LineReader& input, bool missing) {
  sections_.assign(1, Section());
  std::string_view line;
  while (input.next(line)) {
    if (classify_line(line) == LineClass::section_header) {
      sections_.emplace_back().header = line;
      register_section(sections_.size() - 1);
    } else {
      sections_.back().lines.emplace_back(line);
    }
  }
  missing_ = missing;
  return !input.failed();
}

void MergeTarget::register_section(std::size_t index) {
  first_by_name_.try_emplace(std::string(section_name_of(sections_[index].header)), index);
}

void MergeTarget::write(std::string_view section, std::string_view key, std::string_view value) {
  // A name that holds its own delimiter never matches a line.
  auto found = section.find(']') == std::string_view::npos ? first_by_name_.find(section)
                                                           : first_by_name_.end();
  if (found == first_by_name_.end()) {
    append_section(section, key, value);
    return;
  }
  std::size_t index = found->second;
  Section& target = sections_[index];
  index_keys(target);
  if (key.find('=') == std::string_view::npos) {
    auto line = target.keys.find(key);
    if (line != target.keys.end()) {
      replace_key(target, line->second, key, value);
      return;
    }
  }
  add_key(target, index + 1 == sections_.size(), key, value);
}

// A missing section goes at the end, after an empty line unless the write
// creates the file.
void MergeTarget::append_section(std::string_view section, std::string_view key,
                                 std::string_view value) {
  if (!missing_) add_blank_line_at_end();
  missing_ = false;
  Section& added = sections_.emplace_back();
  added.header.append(1, '[').append(section).append(1, ']');
  added.lines.push_back(key_line(key, value));
  register_section(sections_.size() - 1);
}

void MergeTarget::add_blank_line_at_end() {
  Section& last = sections_.back();
  if (last.tail_settled) {
    ++last.trailing_empties;
  } else {
    last.lines.emplace_back();
  }
}

// The first key line of each name; replaced lines keep holding their key.
void MergeTarget::index_keys(Section& section) {
  if (section.indexed) return;
  section.indexed = true;
  for (std::size_t i = 0; i < section.lines.size(); ++i) {
    std::string_view line = section.lines[i];
    if (classify_line(line) == LineClass::key) {
      section.keys.try_emplace(std::string(key_name_of(line)), i);
    }
  }
}

// Walking the section up to a line moves each run of blank lines, emptied,
// behind the comment lines that follow it, to just before the next line with
// text. Lines with text keep their places; lines[end - 1] is one of them.
void MergeTarget::settle(Section& section, std::size_t end) {
  std::vector<std::string>& lines = section.lines;
  std::size_t out = section.settled;
  std::size_t held = 0;
  for (std::size_t i = section.settled; i < end; ++i) {
    switch (body_line(lines[i])) {
      case BodyLine::comment:
        if (out != i) lines[out] = std::move(lines[i]);
        ++out;
        break;
      case BodyLine::blank:
        ++held;
        break;
      case BodyLine::text:
        for (; held > 0; --held) lines[out++].clear();
        ++out;
        break;
    }
  }
  for (; held > 0; --held) lines[out++].clear();
  section.settled = end;
}

void MergeTarget::replace_key(Section& section, std::size_t at, std::string_view key,
                              std::string_view value) {
  if (at >= section.settled) settle(section, at + 1);
  std::string& line = section.lines[at];
  line.resize(first_non_blank(line));
  line.append(key).append(1, '=').append(value);
}

// The key goes after the section's last line with text and the comment
// lines after it, in front of the blank lines that close the section; when
// the section ends the file, those blank lines are dropped.
void MergeTarget::add_key(Section& section, bool last, std::string_view key,
                          std::string_view value) {
  settle_tail(section);
  if (last) section.trailing_empties = 0;
  std::string line = key_line(key, value);
  if (body_line(line) == BodyLine::comment) {
    section.lines.push_back(std::move(line));
    return;
  }
  section.keys.try_emplace(std::string(key_name_of(line)), section.lines.size());
  section.lines.push_back(std::move(line));
  section.settled = section.lines.size();
}

// Splits the lines after the last line with text into comment lines, which
// stay, and blank lines, which become trailing_empties.
void MergeTarget::settle_tail(Section& section) {
  if (section.tail_settled) return;
  section.tail_settled = true;
  std::vector<std::string>& lines = section.lines;
  std::size_t tail = lines.size();
  while (tail > section.settled && body_line(lines[tail - 1]) != BodyLine::text) --tail;
  settle(section, tail);
  std::size_t out = tail;
  for (std::size_t i = tail; i < lines.size(); ++i) {
    if (body_line(lines[i]) == BodyLine::blank) {
      ++section.trailing_empties;
    } else {
      if (out != i) lines[out] = std::move(lines[i]);
      ++out;
    }
  }
  lines.resize(out);
}

void MergeTarget::store(LineWriter& output) const {
  for (const Section& section : sections_) {
    if (&section != &sections_.front()) output.write_line(section.header);
    for (const std::string& line : section.lines) output.write_line(line);
    for (std::size_t i = 0; i < section.trailing_empties; ++i) output.end_line();
  }
}

}  // namespace quillbox::cli
