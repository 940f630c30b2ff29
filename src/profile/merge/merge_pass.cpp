// A target section that the source writes into goes through the rules with
// the writes of the source's section as their run, found by key name with
// one look-up per key line: the rules walk it while some key it writes has
// not been found in it (a key that is missing adds a line at the end, so
// the walk goes on to the end); once every key has its line, the rest is
// copied as it stands, in blocks, like the sections the source does not
// write into. A line longer than a read is held only as far as tells what
// becomes of it.
#include "profile/merge/merge_pass.h"

#include <optional>

#include "profile/core/edit_rules.h"
#include "profile/merge/section_keys.h"
#include "profile/write/verbatim_copy.h"
#include "text/line_pieces.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// The run of one source section's writes: each key takes the first key
// line of its name in the target section, or is added at its end.
class SourceWrites {
 public:
  explicit SourceWrites(SectionKeys& keys) : keys_(keys) {}

  SectionEdit edit() const { return SectionEdit::keys; }

  std::optional<KeyEdit> find(std::string_view name) const {
    std::size_t key = keys_.find(name);
    if (key == SectionKeys::kNone || keys_.found(key)) return std::nullopt;
    return KeyEdit{write_of(keys_.line_of(key)), key};
  }
  void finish(std::size_t key) { keys_.mark_found(key); }
  bool finished() const { return keys_.found_count() == keys_.size(); }
  bool adds_lines() const { return true; }

  template <typename Visit>
  void each_added(Visit visit) const {
    keys_.each_added([&](SectionKeys::KeyLine line) { visit(write_of(line), std::string_view()); });
  }

 private:
  static Request write_of(SectionKeys::KeyLine line) {
    return {Verb::write, {}, line.name, line.value, {}};
  }

  SectionKeys& keys_;
};

using MergeRules = EditRules<LineWriter, SourceWrites>;

class MergePass {
 public:
  MergePass(LineWriter& output, SourceSections& sections, bool missing)
      : output_(output), sections_(sections), missing_(missing) {}

  void run(LineReader& input) {
    std::string_view piece;
    bool ends_line = false;
    for (;;) {
      if (!rules_) copy_up_to_header(input, output_);
      if (!input.next_piece(piece, ends_line)) break;
      if (ends_line) {
        WholeLine line{piece};
        take(piece, line);
        continue;
      }
      LineInPieces line(input, piece);
      gather_start(line);
      take(line.gathered(), line);
    }
    end_profile();
    add_sections();
  }

 private:
  // head: the line, or as much of its start as gather_start() holds.
  template <typename Line>
  void take(std::string_view head, Line& line) {
    if (rules_) {
      const bool in_section = rules_->take(head, line);
      if (in_section && !rules_->finished()) return;
      rules_.reset();
      if (in_section) return;
    }
    std::string_view key;
    if (syntax_.classify(head, key) == LineClass::section_header) {
      take_header(head, line);
    } else {
      line.copy_to(output_);
    }
  }

  // Gathers as much of a long line as tells what becomes of it: a header
  // up to its "]", a key line in a section walked up to its "=". A name
  // longer than any of the source's is none of them, so no more of it is
  // held; any other line is copied as it comes.
  void gather_start(LineInPieces& line) const {
    while (!line.whole() && needs_more(line.gathered()) && line.gather_more()) {
    }
  }

  bool needs_more(std::string_view head) const {
    if (head.front() == '[') {
      return head.find(']') == std::string_view::npos &&
             head.size() <= sections_.longest_name() + 1;
    }
    if (!rules_ || head.front() == ';') return false;
    const std::size_t indent = first_non_blank(head);
    // A line of blanks so far may be a blank line.
    if (indent == head.size()) return true;
    return head.find('=', indent) == std::string_view::npos &&
           head.size() - indent <= keys_.longest_name();
  }

  template <typename Line>
  void take_header(std::string_view header, Line& line) {
    std::size_t name = sections_.find(syntax_.section_of(header));
    if (name == SourceSections::kNone || sections_.taken(name)) {
      line.copy_to(output_);
      return;
    }
    sections_.take(name);
    reached_ = name;
    keys_.load(sections_.text(), sections_.first_header(name));
    rules_.emplace(output_, writes_, syntax_);
    rules_->open(header, line);
  }

  // The section still walked ends with the target; it ends the profile
  // unless the source adds a section after it before its own writes.
  void end_profile() {
    if (!rules_) return;
    bool last = !sections_.untaken_before(sections_.first_header(reached_));
    rules_->close(last ? SectionEnd::profile : SectionEnd::next_header);
    rules_.reset();
  }

  // The sections that the target lacks, in the order of the source, each
  // after a separator (but the first of a target being created).
  void add_sections() {
    sections_.each_untaken([&](std::size_t name) {
      keys_.load(sections_.text(), sections_.first_header(name));
      MergeRules(output_, writes_, syntax_).add_section(sections_.spelling(name), missing_);
      missing_ = false;
    });
  }

  const ClassicSyntax syntax_{};
  LineWriter& output_;
  SourceSections& sections_;
  SectionKeys keys_;
  SourceWrites writes_{keys_};
  std::optional<MergeRules> rules_;
  std::size_t reached_ = SourceSections::kNone;
  bool missing_;
};

}  // namespace

void run_merge_pass(LineReader& input, LineWriter& output, SourceSections& sections, bool missing) {
  MergePass(output, sections, missing).run(input);
}

}  // namespace quillbox
