// Writes lines to a file descriptor through one large buffer, or to a string
// in memory, each line followed by the chosen line end (LF, or CR LF), in the
// encoding chosen (the bytes as they are, unless a text form says otherwise).
//
// A writer that copies a text from a LineReader (begin_copy) writes a line
// that the reader gave, when it writes that very view, as the reader's
// stored bytes of it: lines that an edit leaves alone keep every byte,
// whatever their encoding.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_encoder.h"
#include "text/text_form.h"
#include "text/uninitialized_allocator.h"
#include "text/utf8_text.h"

namespace quillbox {

class LineReader;

class LineWriter {
 public:
  // Writes to fd, which stays owned by the caller, with the system's line
  // end until use_crlf() chooses one. An fd below 0 makes a writer that
  // only counts (nothing is stored).
  explicit LineWriter(int fd);
  // Appends to `into`, which must outlive the writer; a write never fails.
  explicit LineWriter(std::string& into);
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void use_crlf(bool crlf) { crlf_ = crlf; }
  bool uses_crlf() const { return crlf_; }

  // Stores what follows in form: its line end, its encoding (the engine's
  // UTF-8 given to write() is encoded to it), and its byte-order mark,
  // written now. Where a text without a mark that is not UTF-8 reads as
  // ANSI (Windows), a UTF-8 text without one holds only UTF-8.
  void begin_text(const TextForm& form);

  // Stores what follows in the form of source's text, and writes the lines
  // that source gives as it stores them. source must outlive the writer.
  void begin_copy(LineReader& source);

  // The text written until the next call replaces `old_line`, a line that
  // the source gave: a character that the code page holds in two forms is
  // written in the form that old_line holds it in (not at all when it holds
  // it in both). Any other view, such as an empty one, ends that.
  void keep_forms_of(std::string_view old_line);

  // Fails the text as one with no stored form, for `reason`.
  void refuse(std::string_view reason) {
    if (refusal_.empty()) refusal_ = reason;
  }
  // Why the text was refused; empty when it was not.
  std::string_view refusal() const { return refusal_; }

  // Text, no line end.
  void write(std::string_view bytes) {
    if (encoder_) {
      write_encoded(bytes);
      return;
    }
    if (utf8_check_) utf8_check_->feed(bytes);
    write_stored(bytes);
  }

  // Bytes stored as they are, whatever the encoding. Most pieces are small
  // and go straight into the buffer.
  void write_stored(std::string_view bytes) {
    if (!failed_ && !bytes.empty() && bytes.size() < kBufferSize / 2 &&
        bytes.size() < buffer_.size() - used_) {
      std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      size_ += bytes.size();
      return;
    }
    write_stored_otherwise(bytes);
  }

  // Text that the source gave, in one or more pieces, whose stored bytes
  // are `stored`: written as those bytes where the text is in another
  // encoding, else as write(text).
  void write_copied(std::string_view text, std::string_view stored);

  // Whole lines as the source stores them, each ended by a line feed (a
  // text that the source has read as UTF-8 already, where it must be).
  void write_stored_lines(std::string_view lines);

  // Every text written had a form in the encoding and ended on a whole
  // character (always so for the bytes as they are, unless they must be
  // UTF-8), and the text was not refused.
  bool encoded_everything() const {
    return refusal_.empty() && !unheld_ && (!encoder_ || encoder_->whole()) &&
           (!utf8_check_ || utf8_check_->passed());
  }

  // A text that went into the contents on the way but is not written (a
  // later edit undid it): without a form in the encoding, it makes
  // encoded_everything() false, as if it had been written.
  void check_unwritten(std::string_view text) {
    if (unheld_) return;
    if (encoder_ && !encoder_->holds(text)) unheld_ = true;
    if (utf8_check_) {
      Utf8Check check;
      if (!check.feed(text) || !check.passed()) unheld_ = true;
    }
  }

  // The end of the current line.
  void end_line() { end_line(crlf_); }

  // A line end of the kind given, whatever the text's own.
  void end_line(bool crlf) { write(crlf ? std::string_view("\r\n") : std::string_view("\n")); }

  // A whole line and its line end.
  void write_line(std::string_view line) {
    write(line);
    end_line();
  }

  // Hands everything buffered to the file; false when a write failed, now
  // or earlier.
  bool flush();

  // A write failed; the file then does not hold what was written.
  bool failed() const { return failed_; }

  // Bytes written so far, as stored.
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kBufferSize = 128 * 1024;

  void write_encoded(std::string_view bytes);
  // A piece that does not fit the buffer, or a writer without one.
  void write_stored_otherwise(std::string_view bytes);

  int fd_;
  std::string* into_ = nullptr;  // the string written to instead of fd_
  // Not zeroed when sized: a large buffer costs only the pages that are written.
  std::vector<char, UninitializedAllocator<char>> buffer_;
  std::size_t used_ = 0;
  std::size_t size_ = 0;
  bool crlf_;
  bool failed_ = false;
  std::optional<TextEncoder> encoder_;
  bool unheld_ = false;  // check_unwritten() found a text without a form
  std::string encoded_;  // what the encoder made of the last text
  // A UTF-8 text that must stay UTF-8 to be read as UTF-8 again.
  std::optional<Utf8Check> utf8_check_;
  LineReader* source_ = nullptr;
  std::string_view refusal_;
};

}  // namespace quillbox
