// Sections of a profile held in memory while the edits that reach them are
// carried out: a chain of sections that follow one another, where every
// section but the first is removed by the batch, so that what is left of it
// joins the section before it. The first is either a section that stays or
// an empty stand-in for the lines already copied in front of the chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profile/batch/batch_edit.h"
#include "profile/merge/merge_names.h"

namespace quillbox {

class LineWriter;

class SectionChain {
 public:
  SectionChain(const std::vector<BatchEdit>& edits, std::vector<std::int16_t>& results);

  // A section of the old contents, from its header line on.
  void add_section(std::string_view header_line);
  // The next line of the last section added.
  void add_line(std::string_view line);
  // Edits that reach the chain's sections (or, for the chain at the end of
  // the profile, the sections that the batch adds).
  void add_edits(const std::vector<std::size_t>& edits);

  // Carries out the edits in batch order. `ends_profile`: nothing follows
  // the chain, so sections are added at its end. `missing`: there is no
  // profile yet. `whole_profile`: no line stands in front of the chain.
  void carry_out(bool ends_profile, bool missing, bool whole_profile);

  void write_to(LineWriter& output) const;

  // Nothing held and nothing to carry out.
  bool holds_nothing() const { return sections_.size() == 1 && order_.empty(); }

  // Some edit rewrote the profile.
  bool rewrote() const { return rewrote_; }
  // After some edit the whole profile was empty: its line end is then a
  // line feed, as the next command would find no line to take it from.
  bool emptied() const { return emptied_; }

 private:
  struct Held {
    std::string lines;  // every line ended by a line feed; the header first
    std::size_t previous = kNone;
    std::size_t next = kNone;
    std::vector<std::size_t> run;  // plain writes and list edits not yet carried out
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void link_sections();
  std::size_t first_of(std::string_view section) const;
  void carry_out_edit(std::size_t edit);
  void carry_out_run(std::size_t section);
  void carry_out_alone(std::size_t section, std::size_t edit);
  void remove_section(std::size_t section, const std::string& rest);
  void without_section(std::size_t edit);
  void add_at_end(std::string text);

  const std::vector<BatchEdit>& edits_;
  std::vector<std::int16_t>& results_;
  std::vector<Held> sections_;  // [0] stands for the lines in front of the chain
  std::vector<std::size_t> order_;
  // The sections of each name still there, in order, from `first` on.
  struct NameSections {
    std::vector<std::size_t> sections;
    std::size_t first = 0;
  };
  FoldedMap<NameSections> by_name_;
  std::size_t last_ = 0;
  bool ends_profile_ = false;
  bool missing_ = false;
  bool whole_profile_ = false;
  bool rewrote_ = false;
  bool emptied_ = false;
};

}  // namespace quillbox
