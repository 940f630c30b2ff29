// Each edit reaches only the first section of its name that is still there
// when it runs, or adds a section at the end. Which section of the old
// contents that is follows from the edits alone: the edits of a name up to
// and including its first remove_section reach its first section, those up
// to the next remove_section its second, and so on. So the pass knows at
// each header line whether edits reach the section, and whether the batch
// removes it.
//
// A section that no edit reaches is copied as it stands, in blocks. A
// section that edits reach is held (its lines taken in blocks too),
// together with the sections after it that the batch removes (what is left
// of them joins it), until the next section that stays: only then are its
// edits carried out, in batch order. Sections that end the profile are held
// to its end, where the edits that found no section of the old contents
// join them; the sections added there are written out as soon as no later
// edit can change them.
#include "profile/batch/batch_pass.h"

#include "profile/batch/section_chain.h"
#include "profile/core/line_blocks.h"
#include "profile/core/name_index.h"
#include "profile/line_syntax.h"
#include "profile/read/section_scan.h"
#include "profile/write/verbatim_copy.h"
#include "text/line_reader.h"
#include "text/line_writer.h"
#include "text/stored_units.h"

namespace quillbox {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

constexpr std::string_view kSecondFormHeld =
    "a batch cannot keep the bytes of a character that the code page holds in two forms, in a "
    "section it edits";

bool same_name(std::string_view a, std::string_view b) {
  return (a.data() == b.data() && a.size() == b.size()) || names_equal(a, b);
}

// The edits of each section name, split after each remove_section: the
// n-th part of a name reaches the n-th section of that name. A part is a
// list of runs, each a row of edits of the batch into that name, so that
// the batch costs a few words per row rather than per edit.
class EditsByName {
 public:
  explicit EditsByName(const EditSource& edits) {
    std::string_view previous;
    bool previous_removes = true;
    std::size_t part = kNone;
    for (std::size_t i = 0; i < edits.size(); ++i) {
      std::string_view section = edits.section(i);
      if (!previous_removes && same_name(section, previous)) {
        ++runs_.back().edits.end;
      } else {
        part = add_run(section, i);
      }
      previous = section;
      previous_removes = edits.verb(i) == Verb::remove_section;
      if (previous_removes) parts_[part].removes = true;
    }
  }

  // The part that the next section of this name takes; kNone when no edit
  // reaches that section.
  std::size_t take_part(std::string_view name) {
    Name* found = names_.find(name);
    if (found == nullptr || found->next_part == kNone) return kNone;
    std::size_t part = found->next_part;
    found->next_part = parts_[part].next;
    return part;
  }

  // The part's last edit removes the section it reaches.
  bool removes(std::size_t part) const { return parts_[part].removes; }

  template <typename Visit>
  void each_run(std::size_t part, Visit visit) const {
    for (std::size_t run = parts_[part].first_run; run != kNone; run = runs_[run].next) {
      visit(runs_[run].edits);
    }
  }

  // Every part that no section took.
  template <typename Visit>
  void each_part_left(Visit visit) {
    names_.for_each([&](std::string_view, Name& name) {
      for (std::size_t part = name.next_part; part != kNone; part = parts_[part].next) visit(part);
    });
  }

 private:
  struct Run {
    EditRange edits;
    std::size_t next = kNone;  // in the same part
  };
  struct Part {
    std::size_t first_run;
    std::size_t last_run;
    std::size_t next = kNone;  // of the same name
    bool removes = false;
  };
  struct Name {
    std::size_t next_part = kNone;
    std::size_t last_part = kNone;
  };

  // A run of edits into `section` from edit `first` on; the part it
  // belongs to (a new one after a remove_section).
  std::size_t add_run(std::string_view section, std::size_t first) {
    Name& name = *names_.try_emplace(section, Name{}).first;
    std::size_t run = runs_.size();
    runs_.push_back({{first, first + 1}});
    if (name.last_part != kNone && !parts_[name.last_part].removes) {
      Part& part = parts_[name.last_part];
      runs_[part.last_run].next = run;
      part.last_run = run;
      return name.last_part;
    }
    std::size_t part = parts_.size();
    parts_.push_back({run, run});
    if (name.last_part == kNone) {
      name.next_part = part;
    } else {
      parts_[name.last_part].next = part;
    }
    name.last_part = part;
    return part;
  }

  std::vector<Run> runs_;
  std::vector<Part> parts_;
  FoldedTable<Name> names_;
};

class BatchPass {
 public:
  BatchPass(LineWriter& output, const EditSource& edits, EditResults& results)
      : output_(output),
        by_name_(edits),
        chain_(edits, results, output),
        start_size_(output.size()) {}

  // No section is held: lines go through as they are.
  bool copying() const { return copying_; }

  void take(std::string_view line) {
    if (classify_line(line) == LineClass::section_header) {
      take_header(line);
    } else if (copying_) {
      output_.write_line(line);
    } else {
      chain_.add_line(line);
    }
  }

  // Holds the lines already buffered in input, in blocks, up to the next
  // header line or the first line that CR LF ends.
  void hold_buffered(LineReader& input) {
    for (;;) {
      std::string_view lines = input.buffered_lines();
      std::size_t whole =
          lines_without_crlf(lines.substr(0, lines_before(lines, '[', StoredUnit::byte)));
      if (whole == 0) return;
      chain_.add_lines(lines.substr(0, whole));
      input.skip_buffered(whole);
    }
  }

  // The end of the old contents: the held sections end the profile, and the
  // edits that no section took go to them and to the sections they add.
  bool finish(bool missing) {
    by_name_.each_part_left([&](std::size_t part) { add_part(part); });
    bool whole_profile = output_.size() == start_size_;
    chain_.carry_out({.ends_profile = true, .missing = missing, .whole_profile = whole_profile});
    chain_.write_out();
    return rewrote_ || chain_.rewrote();
  }

 private:
  void take_header(std::string_view header) {
    std::size_t part = by_name_.take_part(section_name_of(header));
    bool removed = part != kNone && by_name_.removes(part);
    if (!removed) end_chain();
    copying_ = part == kNone;
    if (copying_) {
      output_.write_line(header);
      return;
    }
    chain_.add_section(header);
    add_part(part);
  }

  void add_part(std::size_t part) {
    by_name_.each_run(part, [&](EditRange run) { chain_.add_edits(run); });
  }

  // The section that follows stays, so the held ones are complete.
  void end_chain() {
    if (chain_.holds_nothing()) return;
    chain_.carry_out({});
    chain_.write_out();
    rewrote_ = rewrote_ || chain_.rewrote();
    chain_.reset();
  }

  LineWriter& output_;
  EditsByName by_name_;
  SectionChain chain_;
  std::size_t start_size_;
  bool copying_ = true;
  bool rewrote_ = false;
};

}  // namespace

bool run_batch_pass(LineReader& input, LineWriter& output, const EditSource& edits,
                    EditResults& results, bool missing) {
  BatchPass pass(output, edits, results);
  std::string_view line;
  for (;;) {
    if (pass.copying()) {
      copy_up_to_header(input, output);
    } else {
      pass.hold_buffered(input);
    }
    if (!input.next(line)) break;
    pass.take(line);
    // The held sections are written from their text: a character that an
    // ANSI profile holds in a second form would not keep its bytes.
    if (!pass.copying() && input.last_line_holds_second_form()) output.refuse(kSecondFormHeld);
  }
  return pass.finish(missing);
}

}  // namespace quillbox
