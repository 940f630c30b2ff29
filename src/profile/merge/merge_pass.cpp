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
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

class MergePass {
 public:
  MergePass(LineWriter& output, SourceSections& sections, bool missing)
      : output_(output), sections_(sections), missing_(missing) {}

  void run(LineReader& input) {
    std::string_view line;
    for (;;) {
      if (!walking_) copy_up_to_header(input, output_);
      if (!input.next(line)) break;
      if (!line.empty() && line.front() == '[') {
        end_section(false);
        take_header(line);
      } else if (walking_) {
        walk(line);
      } else {
        output_.write_line(line);
      }
    }
    end_section(true);
    add_sections();
  }

 private:
  void take_header(std::string_view header) {
    output_.write_line(header);
    std::size_t name = sections_.find(section_name_of(header));
    if (name == SourceSections::kNone || sections_.taken(name)) return;
    sections_.take(name);
    reached_ = name;
    keys_.load(sections_.text(), sections_.first_header(name));
    walking_ = true;
    held_ = 0;
  }

  void walk(std::string_view line) {
    if (line.empty() || is_blank_line(line)) {
      ++held_;
      return;
    }
    if (line.front() == ';') {
      output_.write_line(line);
      return;
    }
    write_held();
    const void* equals = std::memchr(line.data(), '=', line.size());
    if (equals == nullptr) {
      output_.write_line(line);
      return;
    }
    std::string_view name(line.data(),
                          static_cast<std::size_t>(static_cast<const char*>(equals) - line.data()));
    std::size_t indent = first_non_blank(name);
    std::size_t key = keys_.find(name.substr(indent));
    if (key == SectionKeys::kNone || keys_.found(key)) {
      output_.write_line(line);
      return;
    }
    keys_.mark_found(key);
    output_.keep_forms_of(line);
    write_key(line.substr(0, indent), keys_.line_of(key));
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
