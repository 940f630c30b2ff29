#include "text/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/ansi_code_page.h"
#include "platform/byte_search.h"
#include "platform/platform.h"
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

// A short first read may hold only part of a byte-order mark: reads on, after
// the `size` bytes at text, until the mark is whole or the bytes are plainly
// not one. The result of the last read (0 at the end, -1 on failure).
template <class Read>
ssize_t complete_byte_order_mark(Read read, char* text, std::size_t& size) {
  ssize_t got = 1;
  while (may_be_cut_mark(std::string_view(text, size))) {
    got = read(text + size, kByteOrderMark.size() - size);
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  return got;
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
  if (block_.empty()) block_.resize(block_size_ + kPageSize + kByteOrderMark.size());
  // Reads land on a page boundary: some CPUs copy from the page cache several
  // times slower into a destination a few bytes past one (as malloc gives).
  std::size_t base =
      (kPageSize - reinterpret_cast<std::uintptr_t>(block_.data()) % kPageSize) % kPageSize;
  begin_ = end_ = base;
  ssize_t got = read_source(block_.data() + base, block_size_);
  std::size_t size = got > 0 ? static_cast<std::size_t>(got) : 0;
  if (got > 0) {
    auto read = [this](char* into, std::size_t count) { return read_source(into, count); };
    got = complete_byte_order_mark(read, block_.data() + base, size);
  }
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = true;
  }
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

// Takes the next stored line of a text in another encoding and decodes it.
bool LineReader::take_decoded_line(std::string_view& line) {
  const StoredUnit unit = stored_unit();
  const std::size_t width = width_of(unit);
  bool carrying = false;
  long_stored_.clear();
  for (;;) {
    std::string_view stored(stored_.data() + stored_begin_, stored_end_ - stored_begin_);
    std::size_t feed = find_unit(stored, '\n', unit);
    if (feed != std::string_view::npos) {
      stored_begin_ += feed + width;
      std::string_view piece = stored.substr(0, feed);
      if (carrying) piece = long_stored_.append(piece);
      deliver_decoded(piece, true, line);
      return true;
    }
    if (at_end_) {
      // The last line, without a line feed; an odd last byte of UTF-16 is
      // no part of it.
      std::size_t whole = whole_units(stored.size(), unit);
      if (whole < stored.size()) tail_.assign(stored.substr(whole));
      stored_begin_ = stored_end_;
      std::string_view piece = stored.substr(0, whole);
      if (carrying) piece = long_stored_.append(piece);
      if ((!carrying && piece.empty()) || failed_) return false;
      // A CR that ends the text belongs to the line end.
      if (piece.size() >= width && unit_is(piece, piece.size() - width, '\r', unit)) {
        piece.remove_suffix(width);
      }
      deliver_decoded(piece, false, line);
      return true;
    }
    std::size_t whole = whole_units(stored.size(), unit);
    if (whole > 0) {
      long_stored_.append(stored.substr(0, whole));
      stored_begin_ += whole;
      carrying = true;
    }
    read_stored();
  }
}

// Hands out a stored line (a CR before its line feed still in it) decoded.
void LineReader::deliver_decoded(std::string_view stored, bool line_feed, std::string_view& line) {
  const StoredUnit unit = stored_unit();
  const std::size_t width = width_of(unit);
  bool crlf =
      line_feed && stored.size() >= width && unit_is(stored, stored.size() - width, '\r', unit);
  if (crlf) stored.remove_suffix(width);
  stored_line_ = stored;
  decoded_.resize(std::max(decoded_.size(), stored.size() * TextDecoder::kGrowth));
  Converted decoded = decoder_->decode(stored, true, decoded_.data());
  AnsiDecoder* ansi = decoder_->ansi();
  last_second_form_ = ansi != nullptr && ansi->take_second_form_met();
  line = std::string_view(decoded_.data(), decoded.given);
  note_line(crlf, line_feed);
}

// What a line tells of the text: the line end of the first, and whether
// this one ended with a line feed.
void LineReader::note_line(bool crlf, bool line_feed) {
  if (line_feed && !first_line_seen_) {
    first_line_crlf_ = crlf;
    first_line_ended_ = true;
  }
  first_line_seen_ = true;
  last_had_line_feed_ = line_feed;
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
  // The first read may hold a few bytes more than a block (a cut mark).
  stored_.resize(block_size_ + kByteOrderMark.size());
  std::string_view first(block_.data() + begin_ + mark_size, end_ - begin_ - mark_size);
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

bool LineReader::take_line(std::string_view& line) {
  if (!started_) start();
  if (decoder_) return take_decoded_line(line);
  bool carrying = false;
  long_line_.clear();
  for (;;) {
    if (begin_ == end_ && !fill()) {
      if (!carrying || failed_) return false;
      line = long_line_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      note_line(false, false);
      return true;
    }
    const char* start = block_.data() + begin_;
    const char* feed = platform::find_byte(start, end_ - begin_, '\n');
    if (feed == nullptr) {
      long_line_.append(start, end_ - begin_);
      begin_ = end_;
      carrying = true;
      continue;
    }
    std::size_t length = static_cast<std::size_t>(feed - start);
    begin_ += length + 1;
    if (carrying) {
      long_line_.append(start, length);
      line = long_line_;
    } else {
      line = std::string_view(start, length);
    }
    bool crlf = !line.empty() && line.back() == '\r';
    if (crlf) line.remove_suffix(1);
    note_line(crlf, true);
    return true;
  }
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
  if (pending_ || begin_ == end_) return {};
  std::string_view rest(block_.data() + begin_, end_ - begin_);
  std::size_t last_feed = rest.rfind('\n');
  if (last_feed == std::string_view::npos) return {};
  return rest.substr(0, last_feed + 1);
}

std::string_view LineReader::stored_lines() const {
  if (!decoder_) return buffered_lines();
  if (pending_) return {};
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
  started_ = at_end_ = failed_ = last_had_line_feed_ = false;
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
