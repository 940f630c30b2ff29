#include "text/line_reader.h"

#include <cstdint>

#include "platform/byte_search.h"
#include "platform/platform.h"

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
ssize_t complete_byte_order_mark(int fd, char* text, std::size_t& size) {
  ssize_t got = 1;
  while (may_be_cut_mark(std::string_view(text, size))) {
    got = platform::read_some(fd, text + size, kByteOrderMark.size() - size);
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  return got;
}

}  // namespace

LineReader::LineReader(int fd, std::size_t block_size)
    : fd_(fd), block_size_(block_size > 0 ? block_size : 1) {
  at_end_ = fd < 0;
}

bool LineReader::fill() {
  begin_ = end_ = 0;
  if (at_end_) return false;
  if (block_.empty()) block_.resize(block_size_ + kPageSize + kByteOrderMark.size());
  // Reads land on a page boundary: some CPUs copy from the page cache several
  // times slower into a destination a few bytes past one (as malloc gives).
  std::size_t base =
      (kPageSize - reinterpret_cast<std::uintptr_t>(block_.data()) % kPageSize) % kPageSize;
  ssize_t got = platform::read_some(fd_, block_.data() + base, block_size_);
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = true;
    return false;
  }
  std::size_t size = static_cast<std::size_t>(got);
  if (!started_) got = complete_byte_order_mark(fd_, block_.data() + base, size);
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = true;
  }
  begin_ = base;
  end_ = base + size;
  if (const char* stop = platform::find_byte(block_.data() + begin_, end_ - begin_, kEndOfText)) {
    end_ = static_cast<std::size_t>(stop - block_.data());
    at_end_ = true;
  }
  if (!started_) {
    start_text();
    // A first read that held the mark alone: the text begins with the next.
    if (begin_ == end_) return fill();
  }
  return begin_ < end_;
}

void LineReader::start_text() {
  started_ = true;
  std::string_view start(block_.data() + begin_, end_ - begin_);
  if (start.starts_with(kByteOrderMark)) {
    byte_order_mark_ = true;
    begin_ += kByteOrderMark.size();
    return;
  }
  for (std::string_view mark : kUtf16Marks) {
    if (start.starts_with(mark)) utf16_mark_ = true;
  }
}

bool LineReader::take_line(std::string_view& line) {
  bool carrying = false;
  long_line_.clear();
  for (;;) {
    if (begin_ == end_ && !fill()) {
      if (!carrying || failed_) return false;
      line = long_line_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      last_had_line_feed_ = false;
      first_line_seen_ = true;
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
    if (!first_line_seen_) {
      first_line_crlf_ = crlf;
      first_line_ended_ = true;
    }
    first_line_seen_ = true;
    last_had_line_feed_ = true;
    return true;
  }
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
  if (pending_ || begin_ == end_) return {};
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
  if (fd_ < 0) return true;
  if (!platform::rewind(fd_)) return false;
  begin_ = end_ = 0;
  long_line_.clear();
  started_ = at_end_ = failed_ = last_had_line_feed_ = false;
  byte_order_mark_ = utf16_mark_ = false;
  first_line_seen_ = first_line_crlf_ = first_line_ended_ = pending_ = false;
  return true;
}

bool LineReader::had_byte_order_mark() {
  look_ahead();
  return byte_order_mark_;
}

bool LineReader::had_utf16_byte_order_mark() {
  look_ahead();
  return utf16_mark_;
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
