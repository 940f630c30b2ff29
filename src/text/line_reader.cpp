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

bool LineReader::fill() {
  begin_ = end_ = 0;
  if (decoder_) return fill_decoded();
  if (at_end_) return false;
  if (block_.empty()) block_.resize(std::max(block_size_, kStartRoom) + kPageSize);
  // Reads land on a page boundary: some CPUs copy from the page cache several
  // times slower into a destination a few bytes past one (as malloc gives).
  std::size_t base =
      (kPageSize - reinterpret_cast<std::uintptr_t>(block_.data()) % kPageSize) % kPageSize;
  ssize_t got = read_source(block_.data() + base, block_size_);
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = true;
    return false;
  }
  std::size_t size = static_cast<std::size_t>(got);
  if (!started_) {
    auto read = [this](char* into, std::size_t count) { return read_source(into, count); };
    got = complete_start(read, block_.data() + base, size);
  }
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = true;
  }
  begin_ = base;
  end_ = base + size;
  bool first = !started_;
  if (first) {
    start_text();
    if (decoder_) return fill_decoded();
  }
  end_text_at_ctrl_z();
  // A first read that held the mark alone: the text begins with the next.
  if (first && begin_ == end_) return fill();
  return begin_ < end_;
}

void LineReader::end_text_at_ctrl_z() {
  const char* stop = platform::find_byte(block_.data() + begin_, end_ - begin_, kEndOfText);
  if (stop == nullptr) return;
  end_ = static_cast<std::size_t>(stop - block_.data());
  at_end_ = true;
  // What follows the Ctrl-Z is not text, whatever its encoding.
  raw_size_ = 0;
  tail_.clear();
}

// Reads raw bytes and decodes them into block_ until some text comes of
// them or the file ends.
bool LineReader::fill_decoded() {
  for (;;) {
    if (!at_end_ && raw_size_ < raw_.size()) {
      ssize_t got = read_source(raw_.data() + raw_size_, raw_.size() - raw_size_);
      if (got <= 0) {
        failed_ = got < 0;
        at_end_ = true;
      } else {
        raw_size_ += static_cast<std::size_t>(got);
      }
    }
    Converted decoded =
        decoder_->decode(std::string_view(raw_.data(), raw_size_), at_end_, block_.data());
    raw_size_ -= decoded.taken;
    std::memmove(raw_.data(), raw_.data() + decoded.taken, raw_size_);
    if (at_end_ && raw_size_ > 0) {
      tail_.assign(raw_.data(), raw_size_);
      raw_size_ = 0;
    }
    begin_ = 0;
    end_ = decoded.given;
    end_text_at_ctrl_z();
    if (begin_ < end_) return true;
    if (at_end_) return false;
  }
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
// raw bytes, and block_ holds the decoded text.
void LineReader::start_decoding(TextEncoding encoding, std::size_t mark_size, unsigned code_page) {
  form_.encoding = encoding;
  form_.byte_order_mark = mark_size > 0;
  form_.code_page = code_page;
  decoder_.emplace(encoding, code_page);
  std::string_view first(block_.data() + begin_ + mark_size, end_ - begin_ - mark_size);
  // The first read may hold more than a block (the rest of its start).
  raw_.resize(std::max(block_size_ + kByteOrderMark.size(), first.size()));
  first.copy(raw_.data(), first.size());
  raw_size_ = first.size();
  block_.resize(raw_.size() * TextDecoder::kGrowth);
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
bool LineReader::take_line(std::string_view& line) {
  bool ends = false;
  if (!take_piece(line, ends)) return false;
  if (ends) return true;
  long_line_.assign(line);
  std::string_view piece;
  while (take_piece(piece, ends)) {
    long_line_.append(piece);
    if (ends) {
      line = long_line_;
      return true;
    }
  }
  return false;
}

bool LineReader::take_piece(std::string_view& piece, bool& ends_line) {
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
}

bool LineReader::next_piece(std::string_view& piece, bool& ends_line) {
  if (pending_) {
    pending_ = false;
    piece = pending_line_;
    ends_line = true;
    return true;
  }
  return take_piece(piece, ends_line);
}

bool LineReader::next(std::string_view& line) {
  if (pending_) {
    pending_ = false;
    line = pending_line_;
    return true;
  }
  return take_line(line);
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

void LineReader::skip_buffered(std::size_t n) {
  if (n == 0) return;
  begin_ += n;
  first_line_seen_ = true;
  last_had_line_feed_ = true;
}

bool LineReader::rewind() {
  if (fd_ < 0 && !in_memory_) return true;
  if (!rewind_source()) return false;
  begin_ = end_ = 0;
  long_line_.clear();
  in_line_ = held_cr_ = false;
  started_ = at_end_ = failed_ = last_had_line_feed_ = false;
  decoder_.reset();
  raw_size_ = 0;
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
