// A batch of edits as the engine carries it out: each edit handed out by
// its number as views into texts that the batch's owner keeps for the whole
// apply, so that the engine copies no text and keeps nothing per edit that
// it does not need at the time. apply(Edits) hands out the queued edits; a
// merge hands out the writes of a source profile straight from its text.
#pragma once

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

// Where the engine puts the result of each edit; nowhere when the caller
// needs none.
class EditResults {
 public:
  explicit EditResults(std::vector<std::int16_t>* results) : results_(results) {}
  void set(std::size_t edit, std::int16_t result) {
    if (results_ != nullptr) (*results_)[edit] = result;
  }

 private:
  std::vector<std::int16_t>* results_;
};

// Edits [begin, end) of a batch.
struct EditRange {
  std::size_t begin;
  std::size_t end;
};

}  // namespace quillbox
