#include "text/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/ansi_code_page.h"
#include "platform/byte_search.h"
#include "platform/platform.h"
#include "text/unmarked_utf16.h"
#include "text/utf8_text.h"

namespace quillbox {
namespace {

constexpr std::size_t kPageSize = 4096;
constexpr char kEndOfText = 26;  // Ctrl-Z
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The UTF-16 marks, little-endian and big-endian.
constexpr std::string_view kUtf16Marks[] = {"\xFF\xFE", "\xFE\xFF"};

bool may_be_part_of(std::string_view mark, std::string_view bytes) {
  return bytes.size() < mark.size() && mark.starts_with(bytes);
}

// Could the bytes be the start of a byte-order mark that a read cut short?
bool may_be_cut_mark(std::string_view bytes) {
  if (may_be_part_of(kByteOrderMark, bytes)) return true;
  for (std::string_view mark : kUtf16Marks) {
    if (may_be_part_of(mark, bytes)) return true;
  }
  return false;
}

// How many bytes of the text's start tell its form: a byte-order mark, or
// the start of UTF-16 without one.
std::size_t start_wanted(std::string_view start) {
  if (may_be_cut_mark(start)) return kByteOrderMark.size();
  return unmarked_utf16_wanted(start);
}

// The most bytes that start_wanted asks for.
constexpr std::size_t kStartRoom = kUnmarkedUtf16Window + 1;

// A short first read may hold only part of what tells the text's form:
// reads on, after the `size` bytes at text (room for kStartRoom), until
// that is whole or the text ends. The result of the last read (0 at the
// end, -1 on failure).
template <class Read>
ssize_t complete_start(Read read, char* text, std::size_t& size) {
  ssize_t got = 1;
  for (std::size_t wanted; (wanted = start_wanted(std::string_view(text, size))) > size;) {
    got = read(text + size, wanted - size);
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  return got;
}

// A CR as a text of each unit stores it.
std::string_view stored_cr(StoredUnit unit) {
  using namespace std::string_view_literals;
  switch (unit) {
    case StoredUnit::utf16le:
      return "\r\0"sv;
    case StoredUnit::utf16be:
      return "\0\r"sv;
    case StoredUnit::byte:
    case StoredUnit::code_page_byte:
      break;
  }
  return "\r"sv;
}

// Where the text in bytes ends: at its first Ctrl-Z, or npos when it holds
// none. At memchr's speed, which std::string_view::find is not everywhere.
std::size_t end_of_text_in(std::string_view bytes) {
  const char* stop = platform::find_byte(bytes.data(), bytes.size(), kEndOfText);
  return stop == nullptr ? std::string_view::npos : static_cast<std::size_t>(stop - bytes.data());
}

}  // namespace

LineReader::LineReader(int fd, std::size_t block_size)
    : fd_(fd), block_size_(block_size > 0 ? block_size : 1) {
  at_end_ = fd < 0;
}

LineReader::LineReader(std::string_view text, std::size_t block_size)
    : fd_(-1), block_size_(block_size > 0 ? block_size : 1), in_memory_(true), memory_(text) {}

ssize_t LineReader::read_source(char* into, std::size_t count) {
  if (!in_memory_) return platform::read_some(fd_, into, count);
  std::size_t given = std::min(count, memory_.size() - memory_read_);
  if (given > 0) std::memcpy(into, memory_.data() + memory_read_, given);
  memory_read_ += given;
  return static_cast<ssize_t>(given);
}

bool LineReader::rewind_source() {
  if (!in_memory_) return platform::rewind(fd_);
  memory_read_ = 0;
  return true;
}

// The first read: finds the text's form, and where it is stored in
// another encoding, starts decoding it.
void LineReader::start() {
  started_ = true;
  if (at_end_) return;
  if (block_.empty()) block_.resize(std::max(block_size_, kStartRoom) + kPageSize);
  // Reads land on a page boundary: some CPUs copy from the page cache several
  // times slower into a destination a few bytes past one (as malloc gives).
  std::size_t base =
      (kPageSize - reinterpret_cast<std::uintptr_t>(block_.data()) % kPageSize) % kPageSize;
  begin_ = end_ = base;
  ssize_t got = read_source(block_.data() + base, block_size_);
  std::size_t size = got > 0 ? static_cast<std::size_t>(got) : 0;
  if (got > 0) {
    auto read = [this](char* into, std::size_t count) { return read_source(into, count); };
    got = complete_start(read, block_.data() + base, size);
  }
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = true;
  }
  // A read that failed before the start told the text's form leaves
  // bytes that cannot be taken for lines of any form.
  if (failed_) size = 0;
  end_ = base + size;
  start_text();
  if (decoder_) {
    end_stored_text_at_ctrl_z(0);
    return;
  }
  end_text_at_ctrl_z();
}

bool LineReader::fill() {
  begin_ = end_ = 0;
  if (at_end_) return false;
  std::size_t base =
      (kPageSize - reinterpret_cast<std::uintptr_t>(block_.data()) % kPageSize) % kPageSize;
  ssize_t got = read_source(block_.data() + base, block_size_);
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = true;
    return false;
  }
  begin_ = base;
  end_ = base + static_cast<std::size_t>(got);
  end_text_at_ctrl_z();
  return begin_ < end_;
}

void LineReader::end_text_at_ctrl_z() {
  const char* stop = platform::find_byte(block_.data() + begin_, end_ - begin_, kEndOfText);
  if (stop == nullptr) return;
  end_ = static_cast<std::size_t>(stop - block_.data());
  at_end_ = true;
}

// Ends the stored text at its first Ctrl-Z from `from` (a unit's start) on:
// what follows is not text, whatever its encoding.
void LineReader::end_stored_text_at_ctrl_z(std::size_t from) {
  std::string_view stored(stored_.data() + stored_begin_, stored_end_ - stored_begin_);
  std::size_t stop = find_unit(stored, kEndOfText, stored_unit(), from);
  if (stop == std::string_view::npos) return;
  stored_end_ = stored_begin_ + stop;
  at_end_ = true;
}

// Reads more of the stored text behind what is not yet taken, which moves
// to the front; false when nothing more came.
bool LineReader::read_stored() {
  if (at_end_) return false;
  std::size_t left = stored_end_ - stored_begin_;
  std::memmove(stored_.data(), stored_.data() + stored_begin_, left);
  stored_begin_ = 0;
  stored_end_ = left;
  ssize_t got = read_source(stored_.data() + left, stored_.size() - left);
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = true;
    return false;
  }
  stored_end_ += static_cast<std::size_t>(got);
  // A Ctrl-Z may begin in the part of a unit that was left.
  end_stored_text_at_ctrl_z(0);
  return true;
}

// The next piece of a text in another encoding, decoded: a line, or as
// much of one as the stored buffer holds when that holds no line end.
bool LineReader::take_decoded_piece(std::string_view& piece, bool& ends_line) {
  const StoredUnit unit = stored_unit();
  const std::size_t width = width_of(unit);
  for (;;) {
    std::string_view stored(stored_.data() + stored_begin_, stored_end_ - stored_begin_);
    const std::size_t whole = whole_units(stored.size(), unit);
    if (held_cr_ && whole > 0) {
      held_cr_ = false;
      if (!unit_is(stored, 0, '\n', unit)) {
        // The CR held back is part of the line.
        decode_stored(stored_cr(unit), true, piece);
        ends_line = false;
        return true;
      }
      stored_begin_ += width;
      decode_stored({}, true, piece);
      ends_line = true;
      end_line(true, true);
      return true;
    }
    const std::size_t feed = find_unit(stored, '\n', unit);
    if (feed != std::string_view::npos) {
      stored_begin_ += feed + width;
      std::string_view line = stored.substr(0, feed);
      const bool crlf = line.size() >= width && unit_is(line, line.size() - width, '\r', unit);
      if (crlf) line.remove_suffix(width);
      decode_stored(line, true, piece);
      ends_line = true;
      end_line(true, crlf);
      return true;
    }
    if (at_end_) return take_last_part(stored, piece, ends_line);
    // Room for more of the line: its end may come with the next read.
    if (stored_begin_ > 0 || stored_end_ < stored_.size()) {
      read_stored();
      continue;
    }
    if (take_part(stored.substr(0, whole), piece)) {
      ends_line = false;
      return true;
    }
  }
}

// The stored text ends in the line under way (or before the next line):
// its last piece, or false when there is none. An odd last byte of UTF-16
// is no part of it.
bool LineReader::take_last_part(std::string_view stored, std::string_view& piece, bool& ends_line) {
  const StoredUnit unit = stored_unit();
  const std::size_t width = width_of(unit);
  const std::size_t whole = whole_units(stored.size(), unit);
  if (whole < stored.size()) tail_.assign(stored.substr(whole));
  stored_begin_ = stored_end_;
  // A CR held back was the text's last unit: it belongs to the line end.
  held_cr_ = false;
  std::string_view rest = stored.substr(0, whole);
  if ((!in_line_ && rest.empty()) || failed_) {
    in_line_ = false;
    return false;
  }
  // So does a CR that ends the text.
  if (rest.size() >= width && unit_is(rest, rest.size() - width, '\r', unit)) {
    rest.remove_suffix(width);
  }
  decode_stored(rest, true, piece);
  ends_line = true;
  end_line(false, false);
  return true;
}

// A buffer full of a line's start, whole units: its whole characters as a
// piece, a CR at its end held back until the next unit tells whether it
// ends the line. False when nothing is left to hand out.
bool LineReader::take_part(std::string_view stored, std::string_view& piece) {
  const StoredUnit unit = stored_unit();
  const std::size_t width = width_of(unit);
  in_line_ = true;
  const std::size_t taken = decode_stored(stored, false, piece);
  stored_begin_ += taken;
  // A CR is a character of its own: all before it was taken.
  if (taken == stored.size() && unit_is(stored, stored.size() - width, '\r', unit)) {
    held_cr_ = true;
    piece.remove_suffix(1);
    stored_line_.remove_suffix(width);
  }
  return !piece.empty();
}

// Decodes the characters of stored into decoded_ (with one that stored
// cuts at its end, unless `whole` says nothing follows it) as `piece`,
// which stored_line_ holds as stored; how many bytes of stored it took.
std::size_t LineReader::decode_stored(std::string_view stored, bool whole,
                                      std::string_view& piece) {
  decoded_.resize(std::max(decoded_.size(), stored.size() * TextDecoder::kGrowth));
  Converted decoded = decoder_->decode(stored, whole, decoded_.data());
  AnsiDecoder* ansi = decoder_->ansi();
  last_second_form_ = ansi != nullptr && ansi->take_second_form_met();
  stored_line_ = stored.substr(0, decoded.taken);
  piece = std::string_view(decoded_.data(), decoded.given);
  return decoded.taken;
}

void LineReader::start_text() {
  started_ = true;
  std::string_view start(block_.data() + begin_, end_ - begin_);
  if (start.starts_with(kByteOrderMark)) {
    form_.byte_order_mark = true;
    begin_ += kByteOrderMark.size();
    return;
  }
  if (start.starts_with(kUtf16Marks[0])) {
    start_decoding(TextEncoding::utf16le, kUtf16Marks[0].size(), 0);
    return;
  }
  if (start.starts_with(kUtf16Marks[1])) {
    start_decoding(TextEncoding::utf16be, kUtf16Marks[1].size(), 0);
    return;
  }
  if (std::optional<TextEncoding> utf16 = unmarked_utf16(start)) {
    start_decoding(*utf16, 0, 0);
    return;
  }
  unsigned code_page = platform::ansi_code_page();
  if (code_page != 0 && !text_is_utf8()) start_decoding(TextEncoding::ansi, 0, code_page);
}

// Decodes from here on: the bytes of block_ after the mark are the first
// stored bytes of the text, which stored_ holds from now on.
void LineReader::start_decoding(TextEncoding encoding, std::size_t mark_size, unsigned code_page) {
  form_.encoding = encoding;
  form_.byte_order_mark = mark_size > 0;
  form_.code_page = code_page;
  decoder_.emplace(encoding, code_page);
  std::string_view first(block_.data() + begin_ + mark_size, end_ - begin_ - mark_size);
  // The first read may hold more than a block (the rest of its start).
  stored_.resize(std::max(block_size_ + kByteOrderMark.size(), first.size()));
  first.copy(stored_.data(), first.size());
  stored_begin_ = 0;
  stored_end_ = first.size();
  begin_ = end_ = 0;
}

// Reads the whole text to tell whether it is UTF-8, then goes back to
// where the first block ended.
bool LineReader::text_is_utf8() {
  Utf8Check check;
  std::string_view first(block_.data() + begin_, end_ - begin_);
  std::size_t stop = end_of_text_in(first);
  if (!check.feed(first.substr(0, stop)) || stop != std::string_view::npos || at_end_) {
    return check.passed();
  }
  std::vector<char, UninitializedAllocator<char>> scratch(block_size_);
  for (;;) {
    ssize_t got = read_source(scratch.data(), scratch.size());
    if (got < 0) {
      failed_ = at_end_ = true;
      end_ = begin_;
      return true;
    }
    if (got == 0) break;
    std::string_view block(scratch.data(), static_cast<std::size_t>(got));
    stop = end_of_text_in(block);
    if (!check.feed(block.substr(0, stop)) || stop != std::string_view::npos) break;
  }
  bool utf8 = check.passed();
  if (!read_again(first.size())) {
    failed_ = at_end_ = true;
    end_ = begin_;
  }
  return utf8;
}

// Goes back to the start of the text and reads its first count bytes
// again, which block_ still holds.
bool LineReader::read_again(std::size_t count) {
  if (!rewind_source()) return false;
  std::vector<char, UninitializedAllocator<char>> scratch(count);
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = read_source(scratch.data() + done, count - done);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// A line whose bytes are all read is a view into the buffer; a longer one
// is assembled from its pieces.
// A line stored in another encoding is assembled as stored too, and holds
// a second form when one of its pieces does.
bool LineReader::take_line(std::string_view& line) {
  bool ends = false;
  if (!take_piece(line, ends)) return false;
  if (ends) return true;
  long_line_.assign(line);
  long_stored_.assign(stored_line_);
  bool second_form = last_second_form_;
  std::string_view piece;
  while (take_piece(piece, ends)) {
    long_line_.append(piece);
    long_stored_.append(stored_line_);
    second_form = second_form || last_second_form_;
    if (ends) {
      line = long_line_;
      stored_line_ = long_stored_;
      last_second_form_ = second_form;
      return true;
    }
  }
  return false;
}

bool LineReader::take_piece(std::string_view& piece, bool& ends_line) {
  if (!started_) start();
  if (decoder_) return take_decoded_piece(piece, ends_line);
  for (;;) {
    if (begin_ == end_ && !fill()) {
      if (!in_line_ || failed_) {
        in_line_ = held_cr_ = false;
        return false;
      }
      // The text ends inside the line: a CR held back was its last byte,
      // which belongs to the line end.
      piece = {};
      ends_line = true;
      end_line(false, false);
      return true;
    }
    const char* start = block_.data() + begin_;
    if (held_cr_) {
      held_cr_ = false;
      if (*start == '\n') {
        ++begin_;
        piece = {};
        ends_line = true;
        end_line(true, true);
        return true;
      }
      piece = "\r";
      ends_line = false;
      return true;
    }
    in_line_ = true;
    const std::size_t size = end_ - begin_;
    const char* feed = platform::find_byte(start, size, '\n');
    if (feed == nullptr) {
      begin_ = end_;
      held_cr_ = start[size - 1] == '\r';
      if (held_cr_ && size == 1) continue;
      piece = std::string_view(start, held_cr_ ? size - 1 : size);
      ends_line = false;
      return true;
    }
    const std::size_t length = static_cast<std::size_t>(feed - start);
    begin_ += length + 1;
    piece = std::string_view(start, length);
    const bool crlf = !piece.empty() && piece.back() == '\r';
    if (crlf) piece.remove_suffix(1);
    ends_line = true;
    end_line(true, crlf);
    return true;
  }
}

void LineReader::end_line(bool line_feed, bool crlf) {
  in_line_ = false;
  if (!first_line_seen_ && line_feed) {
    first_line_crlf_ = crlf;
    first_line_ended_ = true;
  }
  first_line_seen_ = true;
  last_had_line_feed_ = line_feed;
  last_had_crlf_ = line_feed && crlf;
}

bool LineReader::next_piece(std::string_view& piece, bool& ends_line) {
  if (pending_) {
    pending_ = false;
    piece = pending_line_;
    ends_line = true;
  } else if (!take_piece(piece, ends_line)) {
    return false;
  }
  last_line_ = piece;
  return true;
}

bool LineReader::next(std::string_view& line) {
  if (pending_) {
    pending_ = false;
    line = pending_line_;
  } else if (!take_line(line)) {
    return false;
  }
  last_line_ = line;
  return true;
}

void LineReader::look_ahead() {
  if (pending_ || first_line_seen_) return;
  pending_ = take_line(pending_line_);
}

std::string_view LineReader::buffered_lines() const {
  if (pending_ || in_line_ || held_cr_ || begin_ == end_) return {};
  std::string_view rest(block_.data() + begin_, end_ - begin_);
  std::size_t last_feed = rest.rfind('\n');
  if (last_feed == std::string_view::npos) return {};
  return rest.substr(0, last_feed + 1);
}

std::string_view LineReader::stored_lines() const {
  if (!decoder_) return buffered_lines();
  if (pending_ || in_line_ || held_cr_) return {};
  std::string_view rest(stored_.data() + stored_begin_, stored_end_ - stored_begin_);
  std::size_t last_feed = find_last_unit(rest, '\n', stored_unit());
  if (last_feed == std::string_view::npos) return {};
  return rest.substr(0, last_feed + width_of(stored_unit()));
}

void LineReader::skip_buffered(std::size_t n) {
  if (n == 0) return;
  begin_ += n;
  first_line_seen_ = true;
  last_had_line_feed_ = true;
}

void LineReader::skip_stored(std::size_t n) {
  if (!decoder_) {
    skip_buffered(n);
    return;
  }
  if (n == 0) return;
  stored_begin_ += n;
  first_line_seen_ = true;
  last_had_line_feed_ = true;
}

SecondForms LineReader::second_forms_of_last_line() {
  AnsiDecoder* ansi = decoder_ ? decoder_->ansi() : nullptr;
  if (ansi == nullptr || !last_second_form_) return {};
  return ansi->second_forms(stored_line_);
}

bool LineReader::rewind() {
  if (fd_ < 0 && !in_memory_) return true;
  if (!rewind_source()) return false;
  begin_ = end_ = 0;
  long_line_.clear();
  in_line_ = held_cr_ = false;
  started_ = at_end_ = failed_ = last_had_line_feed_ = last_had_crlf_ = false;
  decoder_.reset();
  stored_begin_ = stored_end_ = 0;
  long_stored_.clear();
  stored_line_ = last_line_ = {};
  last_second_form_ = false;
  tail_.clear();
  form_ = TextForm{};
  first_line_seen_ = first_line_crlf_ = first_line_ended_ = pending_ = false;
  return true;
}

bool LineReader::had_byte_order_mark() {
  look_ahead();
  return form_.byte_order_mark && form_.encoding == TextEncoding::utf8;
}

TextForm LineReader::form() {
  bool crlf = line_end_is_crlf();
  TextForm form = form_;
  form.crlf = crlf;
  return form;
}

bool LineReader::first_line_ends_with_crlf() {
  look_ahead();
  return first_line_crlf_;
}

bool LineReader::line_end_is_crlf() {
  look_ahead();
  return first_line_ended_ ? first_line_crlf_ : platform::lines_end_with_crlf();
}

}  // namespace quillbox
