// Shared pieces of the fuzz targets: taking texts from the fuzzer's bytes,
// files held in memory, a plain model of how a profile splits into lines and
// what the reader sees in it, and a check that stops the run on a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::fuzz {

// Takes pieces from the front of the fuzzer's input.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // One byte, 0 when the input is used up.
  std::uint8_t byte();

  // The bytes up to the next NUL (consumed, not returned) or the end.
  std::string text();

  // Everything that is left.
  std::string rest();

  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// Reports a broken property with the input's pieces and aborts, so that the
// fuzzer saves the input as a crash.
[[noreturn]] void fail(std::string_view what, std::string_view detail);

// Checks a property; fails with the detail when it does not hold.
inline void check(bool holds, std::string_view what, std::string_view detail = {}) {
  if (!holds) fail(what, detail);
}

// Quotes bytes for a failure report, with unprintable bytes as \xNN.
std::string quoted(std::string_view bytes);

// A file that lives in memory, with a path that opens it anew.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view contents);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // The whole contents as they are now.
  std::string contents() const;

  // Replaces the contents and rewinds.
  void reset(std::string_view contents);

 private:
  int fd_;
  std::string path_;
};

// A private directory on a memory file system, removed at exit; profiles of
// the file-level targets live here.
const std::string& scratch_directory();

// Replaces the file with contents.
void put_file(const std::string& path, std::string_view contents);

// The whole file; nullopt when it cannot be read.
std::optional<std::string> get_file(const std::string& path);

// The entries of a directory, sorted.
std::vector<std::string> entries(const std::string& directory);

// The lines of a text as every reader of profiles sees them: a byte-order
// mark at the start dropped, the text ended at the first Ctrl-Z, lines ended
// by LF with a CR before it dropped, a last line without LF kept (a CR at its
// very end dropped).
// A text after a UTF-16 mark is first decoded to generalised UTF-8.
std::vector<std::string> split_lines(std::string_view text);

// Does the reader take the text as UTF-16 (after its mark, or without one
// where its start tells)? The write targets, whose checks are on the
// bytes, leave such texts out.
bool read_as_utf16(std::string_view text);

// Did the first line of the text (after a byte-order mark, decoded) end
// with CR LF?
bool first_line_ends_with_crlf(std::string_view text);

// The lines of a text as a writer with LF line ends can give them back: a
// line that ends with a CR (stored as CR CR LF, or at the very end of the
// text) is read back without it once written with a plain LF.
std::vector<std::string> rewritable_lines(std::string_view text);

// Does a line other than the first begin with the bytes of a byte-order
// mark, or any line hold a NUL among its first two bytes, as UTF-16 without
// a mark begins? Once the lines before it are dropped, or its line end
// changes, the new text may read in another form, so no rewrite can keep
// it as it was; the targets leave such texts out of their line checks.
bool rewrite_may_change_form(std::string_view text);

// What the reader sees: the value of the key in the first section of that
// name (nullopt when there is no key line or its value is empty), the key
// names of that section, and the names of all section headers.
std::optional<std::string> visible_value(const std::vector<std::string>& lines,
                                         std::string_view section, std::string_view key);
std::vector<std::string> visible_keys(const std::vector<std::string>& lines,
                                      std::string_view section);
std::vector<std::string> section_names(const std::vector<std::string>& lines);

// Every (section, key) pair that the reader of either text could be asked
// about: the sections named in headers, the keys of their first section.
std::vector<std::pair<std::string, std::string>> visible_pairs(
    const std::vector<std::string>& old_lines, const std::vector<std::string>& new_lines);

// Could a write of this section and key ever be read back by that name?
// (A key with "=" or leading blanks, or a section with "]", never can.)
bool readable_name(std::string_view section, std::string_view key);

// Does the text break its line: a line feed, a carriage return or a Ctrl-Z?
bool breaks_line(std::string_view text);

// Are the texts refused by every write: a line break anywhere, a key that
// begins with "[" or ";" or holds "=", a section name that holds "]"?
bool refused_by_write(std::string_view section, std::string_view key, std::string_view value);

}  // namespace quillbox::fuzz
