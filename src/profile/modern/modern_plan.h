// The plan of a batch of modern edits: the first of its two passes over a
// profile. All lines of one section name are that section, and a key's
// last line may stand at the profile's end, so the edits are worked out
// over the whole profile before a byte is written. The scan keeps the lines
// of the sections the edits name (each occurrence, by where it stands) and
// a few facts of the whole profile (its first key line's layout, the
// comment character it uses most, whether an empty line separates its
// sections); the edits then change those lines, one after another, as each
// leaves them for the next. The copy (modern_pass.h) writes every other
// line as it stands.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/core/edit_source.h"
#include "profile/core/modern_syntax.h"
#include "profile/core/name_index.h"

namespace quillbox {

constexpr std::size_t kAddedLine = static_cast<std::size_t>(-1);

// A line of a section that the edits name, as the edits leave it.
struct PlannedLine {
  std::size_t origin = kAddedLine;  // its number in the old contents, or kAddedLine
  std::string text;
  LineClass kind = LineClass::other;
  bool replaced = false;  // an old line whose text an edit changed
};

// One occurrence of a section: the old lines [first, end) and what they
// become. A section added at the end starts and ends at the line count.
struct Occurrence {
  std::size_t first = 0;
  std::size_t end = 0;
  bool header = false;   // it opens with a header (no header: the section "")
  bool removed = false;  // unset_section took it
  // Added at the end of a profile that separates its sections by an empty
  // line: one goes in front where a line that is not blank comes before.
  bool separated = false;
  std::vector<PlannedLine> lines;
};

class ModernPlan {
 public:
  explicit ModernPlan(const EditSource& edits);

  // The scan: every line of the old contents in order, then the end.
  void take(std::string_view line);
  void end_scan();

  // Carries the edits out in order, each result and change to results.
  void carry_out(const EditSource& edits, EditResults& results);
  // Some edit changed a line.
  bool changed() const { return changed_; }

  // The occurrences in the order they stand.
  std::vector<const Occurrence*> in_order() const;

 private:
  struct Section {
    std::string_view name;  // as the first edit of it spells it
    std::vector<std::size_t> occurrences;
  };
  struct At {
    std::size_t occurrence;
    std::size_t line;
  };
  struct Done {
    std::int16_t result;
    bool changed;
  };

  void note_facts(LineClass kind, std::string_view line);
  void start_occurrence(Section& section, std::size_t first, bool header);

  Done carry_out(const Request& edit, Section& section);
  Done set(Section& section, const Request& edit);
  Done add(Section& section, const Request& edit);
  Done unset(Section& section, const Request& edit);
  Done comment(Section& section, const Request& edit);
  Done uncomment(Section& section, const Request& edit);
  Done unset_section(Section& section);

  PlannedLine& line(At at) { return occurrences_[at.occurrence].lines[at.line]; }
  bool live(std::size_t occurrence) const { return !occurrences_[occurrence].removed; }
  // Does an occurrence of the section open with the old line of that number?
  bool opens_occurrence(const Section& section, std::size_t line) const;
  std::vector<At> key_lines(const Section& section, std::string_view key) const;
  // The last comment line of the section that holds a setting of the key,
  // and that setting's text.
  std::optional<std::pair<At, std::string>> commented(const Section& section,
                                                      std::string_view key) const;
  void erase(const std::vector<At>& lines, std::size_t count);
  bool change(PlannedLine& line, std::string text);
  void add_key_line(Section& section, std::string_view key, std::string_view value);
  Occurrence& added_occurrence(Section& section);

  // Key lines as the edits write them, in the layout of a key line.
  std::string with_value(std::string_view line, std::string_view value) const;
  std::string in_layout_of(std::string_view line, std::string_view key,
                           std::string_view value) const;
  std::string separator() const;
  char comment_character() const;
  bool separates_sections() const;

  const ModernSyntax syntax_;
  std::vector<Section> sections_;
  FoldedTable<std::size_t> by_name_;
  std::vector<Occurrence> occurrences_;
  std::size_t current_ = kAddedLine;  // the occurrence the scan is in
  std::size_t lines_ = 0;
  bool changed_ = false;

  // Facts of the whole profile.
  std::string key_layout_;  // its first key line with "="
  bool has_key_layout_ = false;
  std::size_t semicolons_ = 0;
  std::size_t hashes_ = 0;
  std::size_t headers_after_blank_ = 0;
  std::size_t headers_after_text_ = 0;
  bool last_text_blank_ = false;  // the last line that is no comment is blank
  bool seen_text_ = false;
};

}  // namespace quillbox
