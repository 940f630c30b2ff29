#include "profile/modern/modern_plan.h"

#include <algorithm>
#include <cstdint>
#include <quillbox/verbs.hpp>

namespace quillbox {

// Every section an edit names is known before the scan; the section "" is
// there from the first line, and ends at the first header.
ModernPlan::ModernPlan(const EditSource& edits) {
  for (std::size_t i = 0; i < edits.size(); ++i) {
    std::string_view name = edits.section(i);
    auto [found, added] = by_name_.try_emplace(name, sections_.size());
    if (!added) continue;
    sections_.push_back({name, {}});
    if (name.empty()) start_occurrence(sections_.back(), 0, false);
  }
}

void ModernPlan::start_occurrence(Section& section, std::size_t first, bool header) {
  section.occurrences.push_back(occurrences_.size());
  occurrences_.push_back({first, first, header, false, false, {}});
  current_ = occurrences_.size() - 1;
}

void ModernPlan::take(std::string_view line) {
  // Most lines are key lines of sections that no edit names: once the
  // profile's first key line is known, they tell nothing more.
  const char first = line.empty() ? ' ' : line.front();
  if (current_ == kAddedLine && has_key_layout_ && static_cast<unsigned char>(first) > ' ' &&
      first != '[' && first != ';' && first != '#') {
    seen_text_ = true;
    last_text_blank_ = false;
    ++lines_;
    return;
  }
  const LineClass kind = syntax_.kind_of(line);
  note_facts(kind, line);
  if (kind == LineClass::section_header) {
    current_ = kAddedLine;
    if (std::size_t* found = by_name_.find(syntax_.section_of(line))) {
      start_occurrence(sections_[*found], lines_, true);
    }
  }
  if (current_ != kAddedLine) {
    Occurrence& occurrence = occurrences_[current_];
    occurrence.lines.push_back({lines_, std::string(line), kind, false});
    occurrence.end = lines_ + 1;
  }
  ++lines_;
}

void ModernPlan::note_facts(LineClass kind, std::string_view line) {
  if (kind == LineClass::comment) {
    const char first = line[first_non_blank(line)];
    ++(first == '#' ? hashes_ : semicolons_);
    return;
  }
  if (kind == LineClass::section_header && seen_text_) {
    ++(last_text_blank_ ? headers_after_blank_ : headers_after_text_);
  }
  if (kind == LineClass::key && !has_key_layout_ && KeyLineParts::of(line).has_equals) {
    key_layout_ = line;
    has_key_layout_ = true;
  }
  seen_text_ = true;
  // The only lines of the modern syntax that are neither headers, comments
  // nor key lines are blank.
  last_text_blank_ = kind == LineClass::other;
}

void ModernPlan::end_scan() {
  current_ = kAddedLine;
}

std::vector<const Occurrence*> ModernPlan::in_order() const {
  std::vector<const Occurrence*> order;
  order.reserve(occurrences_.size());
  for (const Occurrence& occurrence : occurrences_) order.push_back(&occurrence);
  std::stable_sort(order.begin(), order.end(), [](const Occurrence* a, const Occurrence* b) {
    return a->first != b->first ? a->first < b->first : a->end < b->end;
  });
  return order;
}

void ModernPlan::carry_out(const EditSource& edits, EditResults& results) {
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Request edit = edits.edit(i);
    Done done = carry_out(edit, sections_[*by_name_.find(edit.section)]);
    results.set(i, done.result);
    if (!done.changed) continue;
    results.mark_changed(i);
    changed_ = true;
  }
}

// A modern batch holds no other verb (apply refuses a mixed one).
ModernPlan::Done ModernPlan::carry_out(const Request& edit, Section& section) {
  if (edit.verb == Verb::set) return set(section, edit);
  if (edit.verb == Verb::add) return add(section, edit);
  if (edit.verb == Verb::unset) return unset(section, edit);
  if (edit.verb == Verb::unset_section) return unset_section(section);
  if (edit.verb == Verb::comment) return comment(section, edit);
  if (edit.verb == Verb::uncomment) return uncomment(section, edit);
  return {0, false};
}

// The key's last line takes the value; with `all` its other lines go.
ModernPlan::Done ModernPlan::set(Section& section, const Request& edit) {
  const std::vector<At> lines = key_lines(section, edit.key);
  if (!lines.empty()) {
    PlannedLine& last = line(lines.back());
    bool changed = change(last, with_value(last.text, edit.value));
    if ((edit.flags & edit_flags::all) != 0 && lines.size() > 1) {
      erase(lines, lines.size() - 1);
      changed = true;
    }
    return {1, changed};
  }
  if ((edit.flags & edit_flags::existing) != 0) return {0, false};
  if ((edit.flags & edit_flags::uncomment) != 0) {
    if (auto found = commented(section, edit.key)) {
      change(line(found->first), with_value(found->second, edit.value));
      return {1, true};
    }
  }
  add_key_line(section, edit.key, edit.value);
  return {1, true};
}

// Another line of the key after its last one, in that line's layout.
ModernPlan::Done ModernPlan::add(Section& section, const Request& edit) {
  const std::vector<At> lines = key_lines(section, edit.key);
  if (lines.empty()) {
    add_key_line(section, edit.key, edit.value);
    return {1, true};
  }
  const At last = lines.back();
  std::vector<PlannedLine>& in = occurrences_[last.occurrence].lines;
  std::string text = in_layout_of(in[last.line].text, edit.key, edit.value);
  in.insert(in.begin() + static_cast<std::ptrdiff_t>(last.line + 1),
            {kAddedLine, std::move(text), LineClass::key, false});
  return {1, true};
}

ModernPlan::Done ModernPlan::unset(Section& section, const Request& edit) {
  const std::vector<At> lines = key_lines(section, edit.key);
  erase(lines, lines.size());
  return {lines.empty() ? std::int16_t{0} : std::int16_t{1}, !lines.empty()};
}

ModernPlan::Done ModernPlan::comment(Section& section, const Request& edit) {
  const std::vector<At> lines = key_lines(section, edit.key);
  const std::string mark(1, comment_character());
  for (const At at : lines) change(line(at), mark + line(at).text);
  return {lines.empty() ? std::int16_t{0} : std::int16_t{1}, !lines.empty()};
}

// A key that is set is there already; else its last commented-out line
// becomes live.
ModernPlan::Done ModernPlan::uncomment(Section& section, const Request& edit) {
  if (!key_lines(section, edit.key).empty()) return {1, false};
  std::optional<std::pair<At, std::string>> found = commented(section, edit.key);
  if (!found) return {0, false};
  change(line(found->first), std::move(found->second));
  return {1, true};
}

// Each occurrence goes, header and lines, but the comment lines directly
// above the header that ends it: they belong to the next section (unless
// that is another occurrence, which goes too). The section "" has no
// header, and stays the place of its keys.
ModernPlan::Done ModernPlan::unset_section(Section& section) {
  bool found = false;
  bool changed = false;
  for (std::size_t number : section.occurrences) {
    Occurrence& occurrence = occurrences_[number];
    if (occurrence.removed) continue;
    found = found || occurrence.header || !occurrence.lines.empty();
    std::size_t keep = occurrence.lines.size();
    if (occurrence.end < lines_ && !opens_occurrence(section, occurrence.end)) {
      while (keep > 0 && occurrence.lines[keep - 1].kind == LineClass::comment) --keep;
    }
    changed = changed || keep > 0;
    occurrence.lines.erase(occurrence.lines.begin(),
                           occurrence.lines.begin() + static_cast<std::ptrdiff_t>(keep));
    occurrence.removed = occurrence.header;
  }
  return {found ? std::int16_t{1} : std::int16_t{0}, changed};
}

bool ModernPlan::opens_occurrence(const Section& section, std::size_t line) const {
  return std::any_of(section.occurrences.begin(), section.occurrences.end(), [&](std::size_t o) {
    return occurrences_[o].header && occurrences_[o].first == line;
  });
}

std::vector<ModernPlan::At> ModernPlan::key_lines(const Section& section,
                                                  std::string_view key) const {
  std::vector<At> found;
  for (std::size_t number : section.occurrences) {
    if (!live(number)) continue;
    const std::vector<PlannedLine>& lines = occurrences_[number].lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string_view name;
      if (lines[i].kind != LineClass::key) continue;
      syntax_.classify(lines[i].text, name);
      if (names_equal(name, key)) found.push_back({number, i});
    }
  }
  return found;
}

std::optional<std::pair<ModernPlan::At, std::string>> ModernPlan::commented(
    const Section& section, std::string_view key) const {
  std::optional<std::pair<At, std::string>> found;
  for (std::size_t number : section.occurrences) {
    if (!live(number)) continue;
    const std::vector<PlannedLine>& lines = occurrences_[number].lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].kind != LineClass::comment) continue;
      std::string text = syntax_.uncommented(lines[i].text, key);
      if (!text.empty()) found.emplace(At{number, i}, std::move(text));
    }
  }
  return found;
}

// The first `count` of the lines (in file order) go; from the last, so
// that the places of the others stay.
void ModernPlan::erase(const std::vector<At>& lines, std::size_t count) {
  for (std::size_t i = count; i > 0; --i) {
    std::vector<PlannedLine>& in = occurrences_[lines[i - 1].occurrence].lines;
    in.erase(in.begin() + static_cast<std::ptrdiff_t>(lines[i - 1].line));
  }
}

bool ModernPlan::change(PlannedLine& line, std::string text) {
  if (text == line.text) return false;
  line.kind = syntax_.kind_of(text);
  line.text = std::move(text);
  line.replaced = true;
  return true;
}

// After the last key line of the section's last occurrence, in its layout;
// in an occurrence without keys right after its header, in the layout of
// the profile's first key line.
void ModernPlan::add_key_line(Section& section, std::string_view key, std::string_view value) {
  Occurrence* target = nullptr;
  for (std::size_t number : section.occurrences) {
    if (live(number)) target = &occurrences_[number];
  }
  if (target == nullptr) target = &added_occurrence(section);
  std::vector<PlannedLine>& lines = target->lines;
  std::size_t at = lines.size();
  while (at > 0 && lines[at - 1].kind != LineClass::key) --at;
  std::string text;
  if (at > 0) {
    text = in_layout_of(lines[at - 1].text, key, value);
  } else {
    while (at < lines.size() && lines[at].kind != LineClass::section_header) ++at;
    at = at < lines.size() ? at + 1 : 0;
    text = in_layout_of(has_key_layout_ ? std::string_view(key_layout_) : std::string_view(), key,
                        value);
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
               {kAddedLine, std::move(text), LineClass::key, false});
}

// A section the profile lacks goes at its end.
Occurrence& ModernPlan::added_occurrence(Section& section) {
  start_occurrence(section, lines_, true);
  current_ = kAddedLine;
  Occurrence& occurrence = occurrences_.back();
  occurrence.separated = separates_sections();
  std::string header = "[";
  header.append(section.name).append("]");
  occurrence.lines.push_back({kAddedLine, std::move(header), LineClass::section_header, false});
  return occurrence;
}

// The value text replaced, the rest of the line kept; a key without "="
// gets one, spaced as the profile spaces it.
std::string ModernPlan::with_value(std::string_view line, std::string_view value) const {
  const KeyLineParts parts = KeyLineParts::of(line);
  const std::size_t value_end = line.size() - parts.trailing.size();
  std::string text;
  if (!parts.has_equals) {
    text.assign(line.substr(0, value_end));
    text.append(value.empty() ? std::string_view() : std::string_view(separator()));
  } else if (value.empty()) {
    text.assign(line.substr(0, line.find('=') + 1));
  } else {
    text.assign(line.substr(0, value_end - parts.value.size()));
    if (parts.after.empty() && !parts.before.empty() && parts.value.empty()) text.push_back(' ');
  }
  text.append(value);
  text.append(parts.trailing);
  return text;
}

// A new key line: the indent and the blanks around "=" of `line` (none
// given: `key = value`).
std::string ModernPlan::in_layout_of(std::string_view line, std::string_view key,
                                     std::string_view value) const {
  const KeyLineParts parts = KeyLineParts::of(line);
  std::string text(parts.indent);
  text.append(key);
  if (value.empty()) {
    if (parts.has_equals) text.append(parts.before).append("=");
    return text;
  }
  if (parts.has_equals) {
    text.append(parts.before).append("=").append(parts.after);
  } else {
    text.append(separator());
  }
  text.append(value);
  return text;
}

// "=" with the blanks the profile's first key line has around it.
std::string ModernPlan::separator() const {
  if (!has_key_layout_) return " = ";
  const KeyLineParts parts = KeyLineParts::of(key_layout_);
  std::string text(parts.before);
  text.append("=").append(parts.after);
  return text;
}

char ModernPlan::comment_character() const {
  return hashes_ > semicolons_ ? '#' : ';';
}

bool ModernPlan::separates_sections() const {
  return headers_after_blank_ >= headers_after_text_;
}

}  // namespace quillbox
