// A write walks its section up to the key line it replaces, or to the
// section's end when it adds a line there: on the way, blank lines are held
// back until a line with text comes, so that they move behind comment
// lines, and a line of blanks becomes an empty line. A section that the
// merge writes into is walked while some key it writes has not been found
// in it (a key that is missing adds a line at the end, so the walk goes on
// to the end); once every key has its line, the rest is copied as it
// stands.
#include "profile/merge/merge_pass.h"

#include <cstring>

#include "profile/core/edit_rules.h"
#include "profile/line_syntax.h"
#include "profile/merge/section_keys.h"
#include "profile/write/verbatim_copy.h"
#include "text/line_pieces.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

constexpr std::string_view kLongLineSecondForm =
    "a merge cannot keep the bytes of a character that the code page holds in two forms, in a "
    "line too long to hold whole that it replaces";

// A line the reader holds whole, handled as a line given in pieces is.
struct WholeLine {
  std::string_view text;
  void copy_to(LineWriter& output) const { output.write_line(text); }
  void skip() const {}
};

class MergePass {
 public:
  MergePass(LineWriter& output, SourceSections& sections, bool missing)
      : output_(output), sections_(sections), missing_(missing) {}

  void run(LineReader& input) {
    std::string_view piece;
    bool ends_line = false;
    for (;;) {
      if (!walking_) copy_up_to_header(input, output_);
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
    end_section(true);
    add_sections();
  }

 private:
  // head: the line, or as much of its start as gather_start() holds.
  template <typename Line>
  void take(std::string_view head, Line& line) {
    if (!head.empty() && head.front() == '[') {
      end_section(false);
      line.copy_to(output_);
      take_header(section_name_of(head));
    } else if (walking_) {
      walk(head, line);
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
    if (!walking_ || head.front() == ';') return false;
    const std::size_t indent = first_non_blank(head);
    // A line of blanks so far may be a blank line.
    if (indent == head.size()) return true;
    return head.find('=', indent) == std::string_view::npos &&
           head.size() - indent <= keys_.longest_name();
  }

  // The new line of a key keeps the forms the old line holds characters in
  // (see LineWriter::keep_forms_of). A line in pieces is never held whole
  // to tell them: replacing one that holds a second form is refused.
  void keep_forms_of(const WholeLine& line) { output_.keep_forms_of(line.text); }
  void keep_forms_of(const LineInPieces& line) {
    if (line.holds_second_form()) output_.refuse(kLongLineSecondForm);
  }

  void take_header(std::string_view section) {
    std::size_t name = sections_.find(section);
    if (name == SourceSections::kNone || sections_.taken(name)) return;
    sections_.take(name);
    reached_ = name;
    keys_.load(sections_.text(), sections_.first_header(name));
    walking_ = true;
    held_ = 0;
  }

  // A line of a section walked; head holds all of it but for what follows
  // the name of a key line (a line of blanks is whole).
  template <typename Line>
  void walk(std::string_view head, Line& line) {
    if (head.empty() || is_blank_line(head)) {
      ++held_;
      return;
    }
    if (head.front() == ';') {
      line.copy_to(output_);
      return;
    }
    write_held();
    const void* equals = std::memchr(head.data(), '=', head.size());
    if (equals == nullptr) {
      line.copy_to(output_);
      return;
    }
    std::string_view name(head.data(),
                          static_cast<std::size_t>(static_cast<const char*>(equals) - head.data()));
    std::size_t indent = first_non_blank(name);
    std::size_t key = keys_.find(name.substr(indent));
    if (key == SectionKeys::kNone || keys_.found(key)) {
      line.copy_to(output_);
      return;
    }
    keys_.mark_found(key);
    // The rest of the old line goes first: all of it tells which forms
    // of the code page's characters the new line keeps.
    line.skip();
    keep_forms_of(line);
    write_key(head.substr(0, indent), keys_.line_of(key));
    output_.keep_forms_of({});
    // Every key has its line: no write walks further.
    if (keys_.found_count() == keys_.size()) walking_ = false;
  }

  // The section ends at the next header or, `ends_profile`, at the end of
  // the target. Its missing keys are added in front of the blank lines that
  // close it; the section that ends the profile when a line is added to it
  // loses those blank lines.
  void end_section(bool ends_profile) {
    if (!walking_) return;
    walking_ = false;
    keys_.each_added([&](SectionKeys::KeyLine line) { write_key({}, line); });
    if (ends_profile && !sections_.untaken_before(sections_.first_header(reached_))) held_ = 0;
    write_held();
  }

  // The sections that the target lacks, in the order of the source, each
  // after an empty line (but the first of a target being created).
  void add_sections() {
    sections_.each_untaken([&](std::size_t name) {
      if (missing_) {
        missing_ = false;
      } else {
        output_.end_line();
      }
      write_header_line(output_, sections_.spelling(name));
      keys_.load(sections_.text(), sections_.first_header(name));
      keys_.each_added([&](SectionKeys::KeyLine line) { write_key({}, line); });
    });
  }

  void write_key(std::string_view indent, SectionKeys::KeyLine line) {
    write_key_line(output_, indent, line.name, line.value, false);
  }

  // Held-back lines are blank: each goes back as an empty line.
  void write_held() {
    for (; held_ > 0; --held_) output_.end_line();
  }

  LineWriter& output_;
  SourceSections& sections_;
  SectionKeys keys_;
  std::size_t reached_ = SourceSections::kNone;
  std::size_t held_ = 0;
  bool walking_ = false;
  bool missing_;
};

}  // namespace

void run_merge_pass(LineReader& input, LineWriter& output, SourceSections& sections, bool missing) {
  MergePass(output, sections, missing).run(input);
}

}  // namespace quillbox
