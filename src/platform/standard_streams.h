// The standard streams of the process, in terms that every system has: a
// stream is named by its number, and bytes go in and out whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillbox::platform {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// A closed standard stream would let the next file opened take its number,
// and output meant for the stream would land in that file. Each closed one
// is held by the null device instead: reading it gives nothing, writing to
// standard output fails (it is opened for reading only), standard error goes
// nowhere. Call it first, before anything is opened.
void hold_closed_standard_streams();

// The end of a line that the program writes to standard output or standard
// error: CR LF on Windows, LF elsewhere. The writer of a line adds it; the
// bytes of the line itself reach the stream as they are.
std::string_view line_end();

// Writes all of text to the stream at once, retrying interrupted and partial
// writes; false on failure. The text is UTF-8. On POSIX its bytes go out as
// they are. On Windows a console is given the text as UTF-16, and a pipe or
// file the console's output code page (UTF-8 when the process has no
// console); a character that one write cuts short is completed by the next.
bool write_to_stream(int stream, std::string_view text);

// Reads up to size bytes from the stream, retrying interrupted reads: the
// count read, 0 at the end of the input, -1 on failure.
std::ptrdiff_t read_from_stream(int stream, char* buffer, std::size_t size);

// Is the stream a regular file, and the very file that path names (links
// followed: the same device and file number, as the system's file ID
// tells on Windows)? False when either cannot be looked at.
bool stream_is_file(int stream, const char* path);
// The UTF-8 of bytes read from standard input. On POSIX they are taken as
// they are. On Windows they are taken in the form that write_to_stream
// gives a pipe or file, so that what the program printed reads back as it
// was: in the console's input code page, UTF-8 when that is UTF-8 or the
// process has no console; a byte that makes no character of the code page
// stays as it is.
std::string text_from_standard_input(std::string bytes);

// Can the stream give back bytes it has read (a file can; a pipe or a
// terminal cannot)?
bool can_unread(int stream);

// Gives back the last count bytes read, so that the next read takes them
// again; false when the stream cannot.
bool unread(int stream, std::size_t count);

// Output to a stream through one large buffer, so that output of any size
// takes few writes. What is not flushed when the writer ends is dropped.
class StreamWriter {
 public:
  explicit StreamWriter(int stream) : stream_(stream) {}
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  // Adds text; a full buffer, or a large piece, is written at once.
  void write(std::string_view text);

  // Writes everything held; false when a write failed, now or earlier.
  bool flush();

  // A write failed: the stream did not take everything.
  bool failed() const { return failed_; }

  // Why the first failed write failed, in the system's words ("No space
  // left on device"); empty while nothing failed.
  std::string failure_reason() const;

 private:
  void write_now(std::string_view text);

  int stream_;
  std::string buffer_;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace quillbox::platform
