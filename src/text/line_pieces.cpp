#include "text/line_pieces.h"

#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {

bool LineInPieces::gather_more() {
  std::string_view piece;
  if (whole_ || !input_.next_piece(piece, whole_)) return false;
  gathered_.append(piece);
  return true;
}

void LineInPieces::copy_to(LineWriter& output) {
  output.write(gathered_);
  std::string_view piece;
  while (!whole_ && input_.next_piece(piece, whole_)) output.write(piece);
  output.end_line();
}

void LineInPieces::skip() {
  std::string_view piece;
  while (!whole_ && input_.next_piece(piece, whole_)) {
  }
}

}  // namespace quillbox
