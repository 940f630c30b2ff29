// A batch of edits as the engine carries it out: each edit handed out by
// its number as views into texts that the batch's owner keeps for the whole
// apply, so that the engine copies no text and keeps nothing per edit that
// it does not need at the time. apply(Edits) hands out the queued edits; a
// merge hands out the writes of a source profile straight from its text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <quillbox/verbs.hpp>
#include <string_view>
#include <vector>

namespace quillbox {

class EditSource {
 public:
  virtual ~EditSource() = default;

  virtual std::size_t size() const = 0;

  // The i-th edit; it can be carried out (can_be_carried_out holds). Asked
  // for in no particular order, so it should be cheap.
  virtual Request edit(std::size_t i) const = 0;

  // Parts of the i-th edit, which the engine asks for more often than for
  // the whole edit.
  virtual std::string_view section(std::size_t i) const { return edit(i).section; }
  virtual Verb verb(std::size_t i) const { return edit(i).verb; }
};

// Where the engine puts the result of each edit, and which edits changed
// the profile.
class EditResults {
 public:
  EditResults(std::vector<std::int16_t>& results, std::vector<bool>& changed)
      : results_(results), changed_(changed) {}
  void set(std::size_t edit, std::int16_t result) { results_[edit] = result; }
  void mark_changed(std::size_t edit) { changed_[edit] = true; }
  bool changed(std::size_t edit) const { return changed_[edit]; }
  // No edit has a result or a change yet (as before a pass that runs again).
  void clear() {
    std::fill(results_.begin(), results_.end(), std::int16_t{0});
    std::fill(changed_.begin(), changed_.end(), false);
  }

 private:
  std::vector<std::int16_t>& results_;
  std::vector<bool>& changed_;
};

// Edits [begin, end) of a batch.
struct EditRange {
  std::size_t begin;
  std::size_t end;
};

}  // namespace quillbox
