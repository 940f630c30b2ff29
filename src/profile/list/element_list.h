// A list value held as its elements while a run of list edits changes it:
// each edit costs about the elements it adds, removes or replaces, not the
// length of the list, and the value is joined once, when it is written.
//
// The value is kept as the pieces between its commas, in order. The pieces
// that are not empty are the list's elements; the empty ones stand only for
// the commas of the value that the last edit wrote, and the next edit that
// writes leaves them out, as rebuilding the list from that value would.
// The pieces are the list as the next edit reads it back: a read skips the
// blanks at the start of a value, so the first piece loses them, and only
// the value written keeps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/core/name_index.h"

namespace quillbox {

class ElementList {
 public:
  // What an edit that writes gives: the number of elements it joined into
  // the value (an added or replacing text counts once, whatever it holds),
  // and whether that value is empty.
  struct Written {
    std::size_t count;
    bool empty_value;
  };

  // The list that `value` holds. Texts handed in (here and to the edits)
  // must outlive the list: the pieces are views into them.
  void assign(std::string_view value);

  // The edits of the list: what the edit wrote, or nullopt when it writes
  // nothing (the elements then stay as they were), as when it removes the
  // last element, replaces one that is not there, or the value would hold a
  // NUL byte. Elements compare with A-Z folded, nothing trimmed.
  //
  // add puts `element` after each element equal to a non-empty `data`; when
  // there is none, at the end unless an element equals `element` already.
  // remove drops every equal element. replace puts `data` in place of every
  // equal element.
  std::optional<Written> add(std::string_view element, std::string_view data = {});
  std::optional<Written> remove(std::string_view element);
  std::optional<Written> replace(std::string_view element, std::string_view data);

  // The value that the last edit wrote is empty.
  bool empty_value() const { return pieces_ == 1 && elements_ == 0; }

  // The value that the last edit wrote (or the one assigned).
  std::string value() const;

 private:
  static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

  struct Piece {
    std::string_view text;
    std::uint32_t next = kNone;        // in the value
    std::uint32_t next_equal = kNone;  // the next element equal to this one
    bool gone = false;
  };
  // The elements equal to one another (A-Z folded).
  struct Equal {
    std::uint32_t first = kNone;
    std::size_t count = 0;
  };

  std::optional<Written> add_at_end(std::string_view element);
  std::optional<Written> add_after(std::string_view element, std::string_view data,
                                   std::size_t after);
  std::size_t equal_count(std::string_view element) const;
  bool holds_nul_after(std::size_t removed_nul, std::size_t added_nul) const;
  void drop_empty_pieces();
  std::uint32_t new_piece(std::string_view text, std::uint32_t after);
  void add_element(std::uint32_t piece);
  void forget_element(std::uint32_t piece);
  void append(std::string_view text);
  void insert_after(std::uint32_t piece, std::string_view text);
  void replace_piece(std::uint32_t piece, std::string_view data);
  void start_writing();
  void skip_leading_blanks();

  std::vector<Piece> pieces_list_;
  std::uint32_t head_ = kNone;
  std::uint32_t tail_ = kNone;
  FoldedTable<Equal> equal_;
  std::vector<std::uint32_t> empty_;  // the empty pieces
  std::size_t pieces_ = 0;            // not gone, empty ones included
  std::size_t elements_ = 0;          // pieces not gone and not empty
  std::size_t nul_elements_ = 0;      // ... that hold a NUL byte
  // The first piece as the last edit wrote it, where a read skips blanks
  // at its start; kNone while it is written as it stands.
  std::uint32_t written_head_ = kNone;
  std::string_view written_head_text_;
};

}  // namespace quillbox
