// A line that a LineReader gives in pieces, longer than what it has read:
// the caller gathers as much of its start as tells what becomes of the
// line, then copies the line or skips the rest, without ever holding all
// of it.
#pragma once

#include <string>
#include <string_view>

namespace quillbox {

class LineReader;
class LineWriter;

class LineInPieces {
 public:
  // first: the line's first piece, which did not end it.
  LineInPieces(LineReader& input, std::string_view first) : input_(input), gathered_(first) {}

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

 private:
  LineReader& input_;
  std::string gathered_;
  bool whole_ = false;
};

}  // namespace quillbox
