#include "profile/merge/merge_target.h"

#include <string>

#include "profile/line_syntax.h"
#include "profile/write/verbatim_copy.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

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

bool holds_bracket(std::string_view section) {
  return section.find(']') != std::string_view::npos;
}

// The key lines that writes add at the end of one section, found by later
// writes of their key as the lines of the old contents are.
class AddedLines {
 public:
  // A key whose line stands in the old contents: its writes add nothing.
  void note_old_key(std::string_view key) { keys_.try_emplace(std::string(key), kOldLine); }

  // The plain write of key=value; false when its line is an old one.
  bool write(std::string_view key, std::string_view value) {
    auto found = key.find('=') == std::string_view::npos ? keys_.find(key) : keys_.end();
    if (found == keys_.end()) {
      add(key, value);
      return true;
    }
    if (found->second == kOldLine) return false;
    std::string& line = lines_[found->second];
    line.resize(first_non_blank(line));
    line.append(key).append(1, '=').append(value);
    return true;
  }

  void store(LineWriter& output) const {
    for (const std::string& line : lines_) output.write_line(line);
  }

 private:
  static constexpr std::size_t kOldLine = kNone;

  // A key that begins with ";" adds a comment line, which no write finds.
  void add(std::string_view key, std::string_view value) {
    const std::string& line = lines_.emplace_back(key_line(key, value));
    if (body_line(line) == BodyLine::comment) return;
    keys_.try_emplace(std::string(key_name_of(line)), lines_.size() - 1);
  }

  std::vector<std::string> lines_;
  FoldedMap<std::size_t> keys_;  // the line of each key
};

// A section that the old contents lack, added at the end.
struct AppendedSection {
  std::string_view name;
  AddedLines lines;
};

}  // namespace

void MergeTarget::write(std::string_view section, std::string_view key, std::string_view value) {
  std::size_t index = writes_.size();
  writes_.push_back({section, key, value});
  if (holds_bracket(section)) return;
  auto [entry, first] = sections_.try_emplace(std::string(section));
  SectionWrites& target = entry->second;
  if (first) target.slot = sections_.size() - 1;
  target.writes.push_back(index);
  if (key.find('=') != std::string_view::npos) {
    target.adds_always = true;
    return;
  }
  auto [found, new_key] = target.keys.try_emplace(std::string(key));
  if (new_key) found->second.slot = findable_keys_++;
  found->second.last_write = index;
}

// One run over the old contents. A section with writes is walked line by
// line while some of its keys are still to be found; every other line is
// copied as it is.
class MergeTarget::Pass {
 public:
  Pass(const MergeTarget& merge, LineWriter& output, bool missing)
      : merge_(merge),
        output_(output),
        missing_(missing),
        seen_(merge.sections_.size()),
        found_(merge.findable_keys_) {}

  // No section is walked: lines go through unchanged.
  bool copying() const { return section_ == nullptr; }

  void take(std::string_view line) {
    if (classify_line(line) == LineClass::section_header) {
      close_section(false);
      output_.write_line(line);
      open_section(line);
    } else if (copying()) {
      output_.write_line(line);
    } else {
      walk(line);
    }
  }

  // The end of the old contents: the last section is closed, then the
  // sections it lacks are appended.
  void finish() {
    close_section(true);
    append_sections();
  }

 private:
  // Only the first section of a name takes writes.
  void open_section(std::string_view header) {
    auto entry = merge_.sections_.find(section_name_of(header));
    if (entry == merge_.sections_.end() || seen_[entry->second.slot]) return;
    seen_[entry->second.slot] = true;
    section_ = &entry->second;
    pending_ = section_->keys.size();
  }

  // Walking a section moves each run of blank lines, emptied, behind the
  // comment lines that follow it, to just before the next line with text.
  void walk(std::string_view line) {
    switch (body_line(line)) {
      case BodyLine::comment:
        output_.write_line(line);
        return;
      case BodyLine::blank:
        ++held_;
        return;
      case BodyLine::text:
        write_held_back();
        if (classify_line(line) != LineClass::key || !replace(line)) output_.write_line(line);
        return;
    }
  }

  // The first key line of a written key takes the text of its last write,
  // indented as before. Once every key is found, nothing is added and the
  // rest of the section stays as it is.
  bool replace(std::string_view line) {
    auto entry = section_->keys.find(key_name_of(line));
    if (entry == section_->keys.end() || found_[entry->second.slot]) return false;
    found_[entry->second.slot] = true;
    const Write& last = merge_.writes_[entry->second.last_write];
    output_.write(line.substr(0, first_non_blank(line)));
    output_.write(last.key);
    output_.write("=");
    output_.write_line(last.value);
    if (--pending_ == 0 && !section_->adds_always) section_ = nullptr;
    return true;
  }

  // A section still walked at its end gets the keys it lacked, after its
  // last comment lines and in front of the blank lines that close it.
  void close_section(bool ends_file) {
    if (section_ == nullptr) return;
    std::size_t first_add = write_added_lines();
    // The plain write that adds a key to the file's last section drops the
    // blank lines closing it, unless a write before it appended a section.
    if (ends_file && first_add < first_appending_write()) held_ = 0;
    write_held_back();
    section_ = nullptr;
  }

  // The lines that the section's writes add; result: the first of those
  // writes.
  std::size_t write_added_lines() {
    AddedLines added;
    for (const auto& [key, findable] : section_->keys) {
      if (found_[findable.slot]) added.note_old_key(key);
    }
    std::size_t first_add = kNone;
    for (std::size_t index : section_->writes) {
      const Write& write = merge_.writes_[index];
      if (added.write(write.key, write.value) && first_add == kNone) first_add = index;
    }
    added.store(output_);
    return first_add;
  }

  // Held-back lines are blank: each goes back as an empty line.
  void write_held_back() {
    for (; held_ > 0; --held_) output_.end_line();
  }

  // Once the old contents are read: does the write go to a section they lack?
  bool appends(const Write& write) const {
    if (holds_bracket(write.section)) return true;
    return !seen_[merge_.sections_.find(write.section)->second.slot];
  }

  std::size_t first_appending_write() const {
    for (std::size_t index = 0; index < merge_.writes_.size(); ++index) {
      if (appends(merge_.writes_[index])) return index;
    }
    return kNone;
  }

  // A missing section goes at the end, after an empty line unless the write
  // creates the file.
  void append_sections() {
    std::vector<AppendedSection> appended = appended_sections();
    for (const AppendedSection& section : appended) {
      if (&section != &appended.front() || !missing_) output_.end_line();
      output_.write("[");
      output_.write(section.name);
      output_.write_line("]");
      section.lines.store(output_);
    }
  }

  // In the order of their first writes; a later write goes into the section
  // whose header line opens its name (up to the first "]").
  std::vector<AppendedSection> appended_sections() const {
    std::vector<AppendedSection> appended;
    FoldedMap<std::size_t> by_name;
    for (const Write& write : merge_.writes_) {
      if (!appends(write)) continue;
      auto found = holds_bracket(write.section) ? by_name.end() : by_name.find(write.section);
      std::size_t index = found == by_name.end() ? appended.size() : found->second;
      if (index == appended.size()) {
        by_name.try_emplace(std::string(write.section.substr(0, write.section.find(']'))), index);
        appended.push_back({write.section, {}});
      }
      appended[index].lines.write(write.key, write.value);
    }
    return appended;
  }

  const MergeTarget& merge_;
  LineWriter& output_;
  bool missing_;
  std::vector<bool> seen_;                  // by section slot: its first header has been read
  std::vector<bool> found_;                 // by key slot: its first key line has been read
  const SectionWrites* section_ = nullptr;  // the section being walked
  std::size_t pending_ = 0;                 // its findable keys not found yet
  std::size_t held_ = 0;                    // blank lines held back
};

bool MergeTarget::rewrite(LineReader& input, LineWriter& output, bool missing) const {
  Pass pass(*this, output, missing);
  std::string_view line;
  for (;;) {
    if (pass.copying()) copy_up_to_header(input, output);
    if (!input.next(line)) break;
    pass.take(line);
  }
  pass.finish();
  return !input.failed();
}

}  // namespace quillbox
