#include "text/line_pieces.h"

#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {

LineInPieces::LineInPieces(LineReader& input, std::string_view first)
    : input_(input), gathered_(first), stored_otherwise_(input.stored_unit() != StoredUnit::byte) {
  note_piece();
}

void LineInPieces::note_piece() {
  second_form_ = second_form_ || input_.last_line_holds_second_form();
  if (stored_otherwise_) gathered_stored_.append(input_.stored_line());
}

bool LineInPieces::gather_more() {
  std::string_view piece;
  if (whole_ || !input_.next_piece(piece, whole_)) return false;
  gathered_.append(piece);
  note_piece();
  return true;
}

void LineInPieces::copy_to(LineWriter& output) {
  output.write_copied(gathered_, gathered_stored_);
  std::string_view piece;
  // Each piece is the reader's own: the writer takes its stored bytes.
  while (!whole_ && input_.next_piece(piece, whole_)) output.write(piece);
  output.end_line();
}

void LineInPieces::skip() {
  std::string_view piece;
  while (!whole_ && input_.next_piece(piece, whole_)) {
    second_form_ = second_form_ || input_.last_line_holds_second_form();
  }
}

}  // namespace quillbox
