// A line that a LineReader gives in pieces, longer than what it has read:
// the caller gathers as much of its start as tells what becomes of the
// line, then copies the line or skips the rest, without ever holding all
// of it. A copy keeps the bytes the text stores the line in.
#pragma once

#include <string>
#include <string_view>

namespace quillbox {

class LineReader;
class LineWriter;

class LineInPieces {
 public:
  // first: the line's first piece, which did not end it, the last that
  // input gave.
  LineInPieces(LineReader& input, std::string_view first);

  // The start of the line gathered so far; all of it once whole().
  std::string_view gathered() const { return gathered_; }
  bool whole() const { return whole_; }

  // Adds the next piece to gathered(); false when there is none (the line
  // is whole, or a read failed).
  bool gather_more();

  // Writes the line, gathered and not, and the writer's line end.
  void copy_to(LineWriter& output);

  // Reads over what is left of the line.
  void skip();

  // Some piece read so far holds a character in a second form of the code
  // page (see ansi_text.h).
  bool holds_second_form() const { return second_form_; }

 private:
  // Notes what the piece just read holds.
  void note_piece();

  LineReader& input_;
  std::string gathered_;
  // gathered_ as the text stores it, where that is in another encoding.
  std::string gathered_stored_;
  bool stored_otherwise_;
  bool whole_ = false;
  bool second_form_ = false;
};

}  // namespace quillbox
