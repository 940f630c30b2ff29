// Writes lines to a file descriptor through one large buffer, each line
// followed by the chosen line end (LF, or CR LF).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/uninitialized_allocator.h"

namespace quillbox {

class LineWriter {
 public:
  // Writes to fd, which stays owned by the caller, with the system's line
  // end until use_crlf() chooses one. An fd below 0 makes a writer that
  // only counts (nothing is stored).
  explicit LineWriter(int fd);
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void use_crlf(bool crlf) { crlf_ = crlf; }
  bool uses_crlf() const { return crlf_; }

  // Raw bytes, no line end.
  void write(std::string_view bytes);

  // The end of the current line.
  void end_line();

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

  // Bytes written so far, line ends as stored.
  std::size_t size() const { return size_; }

 private:
  int fd_;
  // Not zeroed when sized: a large buffer costs only the pages that are written.
  std::vector<char, UninitializedAllocator<char>> buffer_;
  std::size_t used_ = 0;
  std::size_t size_ = 0;
  bool crlf_;
  bool failed_ = false;
};

}  // namespace quillbox
