#include "profile/list/element_list.h"

#include <cstring>
#include <stdexcept>

#include "profile/line_syntax.h"

namespace quillbox {
namespace {

bool holds_nul(std::string_view text) {
  return !text.empty() && std::memchr(text.data(), '\0', text.size()) != nullptr;
}

// Calls visit for each piece of text between commas, empty ones included.
template <typename Visit>
void for_each_piece(std::string_view text, Visit visit) {
  for (;;) {
    std::size_t comma = text.find(',');
    visit(text.substr(0, comma));
    if (comma == std::string_view::npos) return;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

void ElementList::assign(std::string_view value) {
  pieces_list_.clear();
  head_ = tail_ = kNone;
  written_head_ = kNone;
  equal_.reset();
  empty_.clear();
  pieces_ = elements_ = nul_elements_ = 0;
  // The empty pieces of a value that no edit wrote are never written.
  for_each_piece(value, [&](std::string_view piece) {
    if (!piece.empty()) add_element(new_piece(piece, tail_));
  });
}

std::optional<ElementList::Written> ElementList::add(std::string_view element,
                                                     std::string_view data) {
  std::size_t after = equal_count(data);
  return after == 0 ? add_at_end(element) : add_after(element, data, after);
}

std::optional<ElementList::Written> ElementList::add_at_end(std::string_view element) {
  if (equal_count(element) > 0) {
    if (holds_nul_after(0, 0)) return std::nullopt;
    start_writing();
    return Written{elements_, false};
  }
  if (holds_nul_after(0, holds_nul(element) ? 1 : 0)) return std::nullopt;
  start_writing();
  std::size_t count = elements_ + 1;
  bool empty = elements_ == 0 && element.empty();
  append(element);
  skip_leading_blanks();
  return Written{count, empty};
}

// The element after each of the `after` elements equal to data; each
// counts once, whatever it holds.
std::optional<ElementList::Written> ElementList::add_after(std::string_view element,
                                                           std::string_view data,
                                                           std::size_t after) {
  if (holds_nul_after(0, holds_nul(element) ? after : 0)) return std::nullopt;
  start_writing();
  std::size_t count = elements_ + after;
  // The elements equal to data before any is added: the element may equal it.
  std::vector<std::uint32_t> equal;
  for (std::uint32_t p = equal_.find(data)->first; p != kNone; p = pieces_list_[p].next_equal) {
    equal.push_back(p);
  }
  for (std::uint32_t piece : equal) insert_after(piece, element);
  skip_leading_blanks();
  return Written{count, false};
}

std::optional<ElementList::Written> ElementList::remove(std::string_view element) {
  std::size_t equal = equal_count(element);
  if (equal == elements_) return std::nullopt;
  if (holds_nul_after(holds_nul(element) ? equal : 0, 0)) return std::nullopt;
  start_writing();
  if (equal > 0) {
    Equal* found = equal_.find(element);
    for (std::uint32_t p = found->first; p != kNone; p = pieces_list_[p].next_equal) {
      pieces_list_[p].gone = true;
    }
    *found = Equal{};
    pieces_ -= equal;
    elements_ -= equal;
    if (holds_nul(element)) nul_elements_ -= equal;
  }
  skip_leading_blanks();
  return Written{elements_, false};
}

std::optional<ElementList::Written> ElementList::replace(std::string_view element,
                                                         std::string_view data) {
  std::size_t equal = equal_count(element);
  if (equal == 0) return std::nullopt;
  if (holds_nul_after(holds_nul(element) ? equal : 0, holds_nul(data) ? equal : 0)) {
    return std::nullopt;
  }
  start_writing();
  std::size_t count = elements_;
  bool empty = elements_ == 1 && data.empty();
  Equal* found = equal_.find(element);
  std::uint32_t first = found->first;
  *found = Equal{};
  elements_ -= equal;
  pieces_ -= equal;
  if (holds_nul(element)) nul_elements_ -= equal;
  for (std::uint32_t p = first; p != kNone;) {
    std::uint32_t next = pieces_list_[p].next_equal;
    replace_piece(p, data);
    p = next;
  }
  skip_leading_blanks();
  return Written{count, empty};
}

std::string ElementList::value() const {
  std::string joined;
  bool first = true;
  for (std::uint32_t p = head_; p != kNone; p = pieces_list_[p].next) {
    const Piece& piece = pieces_list_[p];
    if (piece.gone) continue;
    if (!first) joined.push_back(',');
    joined.append(p == written_head_ ? written_head_text_ : piece.text);
    first = false;
  }
  return joined;
}

std::size_t ElementList::equal_count(std::string_view element) const {
  if (element.empty()) return 0;
  const Equal* found = equal_.find(element);
  return found == nullptr ? 0 : found->count;
}

// Would the value that the edit writes hold a NUL byte, when it takes away
// `removed_nul` elements that hold one and adds `added_nul`?
bool ElementList::holds_nul_after(std::size_t removed_nul, std::size_t added_nul) const {
  return nul_elements_ - removed_nul + added_nul > 0;
}

// An edit that writes rebuilds the value from the list as it was read
// back, its elements alone.
void ElementList::start_writing() {
  written_head_ = kNone;
  drop_empty_pieces();
}

// The value just written begins with blanks, which the next read skips:
// the first piece is kept without them, as an element or, when nothing is
// left of it, as an empty piece.
void ElementList::skip_leading_blanks() {
  // Pieces that are gone stay gone: the head moves past them once.
  while (head_ != kNone && pieces_list_[head_].gone) head_ = pieces_list_[head_].next;
  if (head_ == kNone) {
    tail_ = kNone;
    return;
  }
  const std::uint32_t head = head_;
  Piece& piece = pieces_list_[head];
  std::size_t blanks = first_non_blank(piece.text);
  if (blanks == 0) return;
  written_head_ = head;
  written_head_text_ = piece.text;
  forget_element(head);
  piece.text.remove_prefix(blanks);
  add_element(head);
}

// The edit writes the list from its elements alone.
void ElementList::drop_empty_pieces() {
  for (std::uint32_t p : empty_) {
    if (pieces_list_[p].gone) continue;
    pieces_list_[p].gone = true;
    --pieces_;
  }
  empty_.clear();
}

// A piece after `after` (kNone: the first), not yet an element.
std::uint32_t ElementList::new_piece(std::string_view text, std::uint32_t after) {
  if (pieces_list_.size() >= kNone) throw std::length_error("quillbox: list too long");
  std::uint32_t piece = static_cast<std::uint32_t>(pieces_list_.size());
  Piece& added = pieces_list_.emplace_back();
  added.text = text;
  if (after == kNone) {
    added.next = head_;
    head_ = piece;
  } else {
    added.next = pieces_list_[after].next;
    pieces_list_[after].next = piece;
  }
  if (after == tail_) tail_ = piece;
  ++pieces_;
  return piece;
}

// The piece, not gone and not empty, is no element any more.
void ElementList::forget_element(std::uint32_t piece) {
  Piece& held = pieces_list_[piece];
  Equal& equal = *equal_.find(held.text);
  std::uint32_t* link = &equal.first;
  while (*link != piece) link = &pieces_list_[*link].next_equal;
  *link = held.next_equal;
  held.next_equal = kNone;
  --equal.count;
  --elements_;
  if (holds_nul(held.text)) --nul_elements_;
}

// Counts the piece as an element, or keeps it among the empty ones.
void ElementList::add_element(std::uint32_t piece) {
  Piece& added = pieces_list_[piece];
  if (added.text.empty()) {
    empty_.push_back(piece);
    return;
  }
  Equal& equal = *equal_.try_emplace(added.text, Equal{}).first;
  added.next_equal = equal.first;
  equal.first = piece;
  ++equal.count;
  ++elements_;
  if (holds_nul(added.text)) ++nul_elements_;
}

// The text after the last piece, split at its commas.
void ElementList::append(std::string_view text) {
  for_each_piece(text, [&](std::string_view piece) { add_element(new_piece(piece, tail_)); });
}

// The text after the piece, split at its commas.
void ElementList::insert_after(std::uint32_t piece, std::string_view text) {
  std::uint32_t at = piece;
  for_each_piece(text, [&](std::string_view part) {
    at = new_piece(part, at);
    add_element(at);
  });
}

// The piece, no longer counted, takes data in its place, split at its commas.
void ElementList::replace_piece(std::uint32_t piece, std::string_view data) {
  std::uint32_t at = kNone;
  for_each_piece(data, [&](std::string_view part) {
    if (at == kNone) {
      at = piece;
      pieces_list_[piece].text = part;
      pieces_list_[piece].next_equal = kNone;
      ++pieces_;
    } else {
      at = new_piece(part, at);
    }
    add_element(at);
  });
}

}  // namespace quillbox
