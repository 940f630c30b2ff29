// Sections of a profile held in memory while the edits that reach them are
// carried out: a chain of sections that follow one another, where every
// section but the first is removed by the batch, so that what is left of it
// joins the section before it. The first is either a section that stays or
// an empty stand-in for the lines already copied in front of the chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "profile/batch/batch_edit.h"
#include "profile/batch/section_run.h"
#include "profile/core/edit_source.h"
#include "profile/core/name_index.h"
#include "profile/list/list_value.h"

namespace quillbox {

class LineWriter;

class SectionChain {
 public:
  // The chain's lines go to output.
  SectionChain(const EditSource& edits, EditResults& results, LineWriter& output);

  // A section of the old contents, from its header line on.
  void add_section(std::string_view header_line);
  // The next line of the last section added.
  void add_line(std::string_view line);
  // The next lines of the last section added, each ended by a line feed.
  void add_lines(std::string_view lines);
  // Edits that reach the chain's sections (or, for the chain at the end of
  // the profile, the sections that the batch adds).
  void add_edits(EditRange edits);

  // Where the chain stands in the profile.
  struct Place {
    // Nothing follows the chain, so sections are added at its end; the
    // sections that no later edit can change are written out on the way.
    bool ends_profile = false;
    bool missing = false;        // there is no profile yet
    bool whole_profile = false;  // no line stands in front of the chain
  };

  // Carries out the edits in batch order.
  void carry_out(Place place);

  // Writes out the sections still held.
  void write_out();

  // Makes this an empty chain in front of the lines that follow, keeping
  // the room of the sections held so far.
  void reset();

  // Nothing held and nothing to carry out.
  bool holds_nothing() const { return count_ == 1 && order_.empty(); }

  // Some edit rewrote the profile.
  bool rewrote() const { return rewrote_; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Held {
    std::string lines;  // every line ended by a line feed; the header first
    std::string name;   // the section's name
    std::size_t previous = kNone;
    std::size_t next = kNone;
    std::size_t next_of_name = kNone;  // the next section of its name still there
    std::vector<EditRange> run;        // plain writes and list edits not yet carried out
  };

  // The sections of one name still there, linked from the first.
  struct NameSections {
    std::size_t first = kNone;
    std::size_t last = kNone;
  };

  Held& new_section();
  void name_section(std::size_t section);
  void link_sections();
  std::size_t first_of(std::string_view section) const;
  void carry_out_range(EditRange range);
  void carry_out_run(std::size_t section);
  void carry_out_alone(std::size_t section, std::size_t edit, const Request& request);
  void remove_section(std::size_t section);
  void without_section(std::size_t edit, const Request& asked);
  void add_at_end(std::string_view text);
  void plan_write_out();
  void write_finished(std::size_t range);
  void write_section(std::size_t section);

  const EditSource& edits_;
  EditResults& results_;
  LineWriter& output_;
  // [0] stands for the lines in front of the chain. A deque never moves
  // what it holds, so the names table can keep views of the names.
  std::deque<Held> sections_;
  std::size_t count_ = 1;  // the sections in use; the rest keep their room
  std::vector<EditRange> order_;
  FoldedTable<NameSections> by_name_;
  // For the chain that ends the profile: the last range of order_ into
  // each name, and the last one that removes a section.
  FoldedTable<std::size_t> last_range_;
  std::size_t last_removal_ = kNone;
  SectionRun run_;
  ListValue list_;  // for a list edit of a section that is not there
  std::string scratch_;
  std::size_t last_ = 0;
  bool ends_profile_ = false;
  bool missing_ = false;
  bool whole_profile_ = false;
  bool rewrote_ = false;
  // After some edit the whole profile was empty: its line end is then a
  // line feed, as the next command would find no line to take it from.
  bool emptied_ = false;
};

}  // namespace quillbox
