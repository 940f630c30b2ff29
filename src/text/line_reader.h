// Reads a text file line by line from a file descriptor, in large blocks,
// or a text held in memory, by the very same rules.
//
// A line ends at a line feed; a CR directly before the LF, or a CR that is
// the very last byte of the text, belongs to the line end; any other CR stays
// in the line. Ctrl-Z (26) ends the text. A last line without a line feed is
// a line; a text that ends with a line feed has no empty line after it.
// NUL is an ordinary byte. Lines are delivered whole, whatever their length.
//
// The text's form (text_form.h) is found at its start: a byte-order mark
// of UTF-8, UTF-16LE (FF FE) or UTF-16BE (FE FF) is not part of the first
// line, and UTF-16 without its mark is told by its first bytes
// (unmarked_utf16.h); the lines of a UTF-16 text are delivered in
// generalised UTF-8 (utf8_text.h), so that every unit of it, paired or
// not, is kept. Where
// the system has an ANSI code page (Windows), a text without a mark that
// is not UTF-8 up to its end is in that code page, and its lines are
// delivered in UTF-8 too (ansi_text.h). Any other text is its bytes.
//
// Each line (or piece) of a text in another encoding is decoded when it is
// taken; the lines still to come, and the line or piece last taken, can
// also be had as the text stores them, for a writer to copy them byte for
// byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/ansi_text.h"
#include "text/stored_units.h"
#include "text/text_decoder.h"
#include "text/text_form.h"
#include "text/uninitialized_allocator.h"

namespace quillbox {

class LineReader {
 public:
  // Reads from fd, which stays owned by the caller. An fd below 0 reads as
  // an empty text. block_size is the size of each read (tests use tiny ones).
  explicit LineReader(int fd, std::size_t block_size = kDefaultBlockSize);

  // Reads the bytes of text, which must outlive the reader: the same lines,
  // form and tail as from a file that holds those bytes. A read never fails.
  explicit LineReader(std::string_view text, std::size_t block_size = kDefaultBlockSize);

  static constexpr std::size_t kDefaultBlockSize = 128 * 1024;

  // The next line, valid until the next call; false at the end of the text
  // or when a read failed.
  bool next(std::string_view& line);

  // The next piece of the line under way, or of the next line when none
  // is: as much of it as is read, valid until the next call; ends_line
  // tells whether it is the line's last piece (then without the line end).
  // A line whose bytes are all read comes in one piece. A CR that may be
  // part of the line end waits until the next byte tells. False, as for
  // next(), at the end of the text or when a read failed; a line under way
  // is then ended (by an empty piece) when the text ended, not when a read
  // failed. No other call may come between the pieces of one line.
  bool next_piece(std::string_view& piece, bool& ends_line);

  // A read of the file failed: what was delivered is not the whole text.
  bool failed() const { return failed_; }

  // The last line delivered was ended by a line feed (not by the text's end).
  bool last_had_line_feed() const { return last_had_line_feed_; }

  // ... and that line feed stood behind a CR.
  bool last_had_crlf() const { return last_had_crlf_; }

  // Reads ahead as far as the end of the first line, so that the two
  // questions below can be answered before any line is taken.
  void look_ahead();

  // The text began with a UTF-8 byte-order mark.
  bool had_byte_order_mark();

  // How the text is stored: its encoding and mark, and the line end that
  // lines added to it take (line_end_is_crlf()).
  TextForm form();

  // Bytes at the end of the text that make no character of its encoding
  // (the odd last byte of a UTF-16 text): a rewrite puts them back at its
  // end. Known once the text has been read to its end.
  std::string_view undecodable_tail() const { return tail_; }

  // The first line ended with CR LF.
  bool first_line_ends_with_crlf();

  // The line end that lines added to this text take: its first line's, or
  // the system's when the text shows none yet (it is empty, or one line
  // without an end). True for CR LF.
  bool line_end_is_crlf();

  // The lines' bytes already read but not yet delivered, up to and including
  // the last line feed among them: whole lines, no Ctrl-Z. Empty when none
  // (or while look_ahead() holds a line, or a line is under way in pieces),
  // and always for a text in another encoding, whose lines are decoded one
  // by one. Valid until the next call.
  std::string_view buffered_lines() const;

  // The same lines as the text stores them, in its own encoding (for a text
  // stored as UTF-8, buffered_lines()), in units of stored_unit().
  std::string_view stored_lines() const;
  StoredUnit stored_unit() const { return unit_of(form_.encoding); }

  // Starts the text again from its first byte (fd must be a regular file);
  // false when the file position cannot be moved back.
  bool rewind();

  // Stored bytes already read but not yet delivered.
  std::size_t buffered_size() const {
    return decoder_ ? stored_end_ - stored_begin_ : end_ - begin_;
  }

  // Marks the first n bytes of buffered_lines(), or of stored_lines(), as
  // delivered; n must end on a line start.
  void skip_buffered(std::size_t n);
  void skip_stored(std::size_t n);

  // The line or piece that the last next() or next_piece() gave, as the
  // text stores it: without its line end, in the text's own encoding (for
  // UTF-8, the line itself).
  std::string_view stored_line() const { return decoder_ ? stored_line_ : last_line_; }

  // Is `text` the very view that the last next() or next_piece() gave?
  bool is_last_line(std::string_view text) const {
    return text.data() == last_line_.data() && text.size() == last_line_.size();
  }

  // The characters that the last line (or piece) holds in a second form
  // (see ansi_text.h); none but in an ANSI text.
  SecondForms second_forms_of_last_line();

  // The last line (or piece) holds a character in a second form.
  bool last_line_holds_second_form() const { return last_second_form_; }

 private:
  // The next bytes of the text, from fd_ or from memory_: as read_some.
  ssize_t read_source(char* into, std::size_t count);
  // Back to the first byte of the text; false when the file cannot go back.
  bool rewind_source();
  void start();
  bool fill();
  bool take_line(std::string_view& line);
  bool take_piece(std::string_view& piece, bool& ends_line);
  bool take_decoded_piece(std::string_view& piece, bool& ends_line);
  bool take_last_part(std::string_view stored, std::string_view& piece, bool& ends_line);
  bool take_part(std::string_view stored, std::string_view& piece);
  bool read_stored();
  std::size_t decode_stored(std::string_view stored, bool whole, std::string_view& piece);
  void end_line(bool line_feed, bool crlf);
  void start_text();
  bool text_is_utf8();
  bool read_again(std::size_t count);
  void start_decoding(TextEncoding encoding, std::size_t mark_size, unsigned code_page);
  void end_text_at_ctrl_z();
  void end_stored_text_at_ctrl_z(std::size_t from);

  int fd_;
  std::size_t block_size_;
  // A text in memory instead of a file, and how much of it has been read.
  bool in_memory_ = false;
  std::string_view memory_;
  std::size_t memory_read_ = 0;
  // Not zeroed when sized: a large buffer costs only the pages a read fills.
  std::vector<char, UninitializedAllocator<char>> block_;
  std::size_t begin_ = 0;  // first unread byte in block_
  std::size_t end_ = 0;    // one past the last valid byte in block_
  std::string long_line_;  // a line that spans blocks, assembled here
  bool in_line_ = false;   // a line is under way in pieces
  bool held_cr_ = false;   // ... and the CR that ended its last piece is held back
  // A text stored in another encoding: its bytes as read, of which those
  // from stored_begin_ to stored_end_ are not yet taken, and the line or
  // piece last taken, as stored and decoded.
  std::optional<TextDecoder> decoder_;
  std::vector<char, UninitializedAllocator<char>> stored_;
  std::size_t stored_begin_ = 0;
  std::size_t stored_end_ = 0;
  std::string long_stored_;  // a stored line that spans reads, assembled here
  std::string_view stored_line_;
  std::vector<char, UninitializedAllocator<char>> decoded_;
  bool last_second_form_ = false;
  std::string_view last_line_;
  std::string tail_;
  TextForm form_;
  bool started_ = false;
  bool at_end_ = false;  // no more bytes will come from fd_
  bool failed_ = false;
  bool last_had_line_feed_ = false;
  bool last_had_crlf_ = false;
  bool first_line_seen_ = false;
  bool first_line_crlf_ = false;
  bool first_line_ended_ = false;
  bool pending_ = false;  // look_ahead() holds the first line
  std::string_view pending_line_;
};

}  // namespace quillbox
