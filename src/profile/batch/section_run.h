// A run of plain writes and list edits into one section, carried out in one
// walk of the section's lines however many edits the run holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/batch/batch_edit.h"
#include "profile/core/edit_source.h"
#include "profile/core/name_index.h"
#include "profile/line_syntax.h"
#include "profile/list/list_value.h"

namespace quillbox {

class RunKeys;

// Carries out runs; it keeps its room from one run to the next, so that a
// run costs no allocation once the room is there. What each key's line
// becomes the run works out first, edit by edit; the rules then walk the
// section with it, as far as its lines change.
class SectionRun {
 public:
  // Carries out the edits of `run`, in order, on the section held in
  // `lines` (its header line first, every line ended by a line feed), as
  // the commands one after another would; `last` when the section ends the
  // profile. Each edit's result goes to results. True when some edit
  // rewrote the profile (a list edit that writes nothing does not).
  bool carry_out(std::string& lines, bool last, const EditSource& edits,
                 const std::vector<EditRange>& run, EditResults& results);

 private:
  friend class RunKeys;

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // A value kept in the store of values written.
  struct StoredText {
    std::size_t start = 0;
    std::size_t size = 0;
  };

  // A key that a key line can hold and that the run writes: its first old
  // key line and what the run's last write of it leaves there (the key as
  // that write spells it, the value), or else the first line that the run
  // added for it.
  struct RunKey {
    std::size_t index = 0;  // into keys_by_index_
    std::size_t line = kNone;
    bool written = false;  // the run gives its old line a new value
    bool taken = false;    // ... and the rules have written it
    std::string_view spelling;
    StoredText value;
    std::size_t added = kNone;  // into added_
    std::size_t list = kNone;   // into lists_, while list edits change the value
  };

  // A key line that the run adds at the end of the section.
  struct AddedLine {
    std::string_view indent;
    std::string_view key;
    StoredText value;
  };

  // An old line of the section, classified once.
  struct Line {
    std::string_view text;
    LineClass kind;
  };

  struct Queued {
    std::size_t index;
    Request edit;
    RunKey* key;  // nullptr: no key line can hold the edit's key
  };

  // The value of a key while a row of list edits changes it: its line is
  // written once, with the value that the last of them leaves.
  struct HeldList {
    ListValue list;
    const Queued* last_write = nullptr;  // the last edit that wrote the list
  };

  void start(std::string_view text);
  void carry_out_list(const Queued& queued, EditResults& results, bool& wrote);
  void carry_out_alone(const Queued& queued, EditResults& results, bool& wrote);
  HeldList& held_list(RunKey& key);
  void write_list(RunKey& key);
  void write_lists();
  std::optional<std::string_view> value(const RunKey* key) const;
  void write(const Queued& queued, std::string_view value);
  void write_text(bool last);
  StoredText store(std::string_view value);
  std::string_view stored(StoredText text) const {
    return std::string_view(texts_).substr(text.start, text.size);
  }

  std::vector<Queued> queued_;
  // The section as the edits leave it, kept as the changes to its old
  // lines: the first key line of each key the run writes takes the value of
  // its last write, and keys the section lacks are added at its end.
  std::string_view text_;
  std::vector<Line> lines_;
  FoldedTable<RunKey> keys_;  // by the edits' keys
  std::vector<RunKey*> keys_by_index_;
  std::uint64_t first_letters_ = 0;  // the first letters of those keys
  std::size_t pending_ = 0;          // old lines written and not yet taken by the rules
  std::string texts_;                // the values written, one after another
  std::vector<AddedLine> added_;
  // The lists held, and how many are in use; the rest keep their room.
  std::deque<HeldList> lists_;
  std::size_t lists_used_ = 0;
  ListValue lone_;  // for the keys that no key line can hold
  std::string out_;
};

}  // namespace quillbox
