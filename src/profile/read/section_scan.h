// The scanning core that every reader shares: open a profile, find the first
// section of a name, walk its key lines, look up a value, list the names.
// `Lines` is a LineReader, or any type walked with the same calls (next,
// stored_lines, stored_unit, skip_stored).
#pragma once

#include <cstddef>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <string_view>
#include <system_error>

#include "profile/line_syntax.h"
#include "text/line_reader.h"

namespace quillbox {

// A profile opened for reading only, closed at the end of scope. A name that
// is absent, cannot be opened, names a directory or a device (other than
// the null device, which reads as empty) gives fd() < 0, and then tells
// why. A device is never opened: opening one can do something of its own
// (a serial line raises its modem lines, a tape rewinds when closed), and
// reading one could give bytes without end or wait for input.
class ProfileFile {
 public:
  explicit ProfileFile(const FileName& file);
  ~ProfileFile();
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Not opened because no file has the name (or its directory is missing).
  bool missing() const { return missing_; }
  // Why it was not opened, as the failure to read `file`: Error::missing or
  // Error::unreadable, with the system's reason or the engine's own ("not
  // a regular file").
  Failure failure(const FileName& file) const;

 private:
  void close();

  int fd_ = -1;
  bool missing_ = false;
  std::error_code cause_;
  std::string_view refusal_;  // the engine's own reason; empty for the system's
};

// Reads up to and including the first section header line that opens
// `section`; false when the text ends before one.
template <class Lines>
bool find_section(Lines& lines, std::string_view section) {
  std::string_view line;
  for (;;) {
    // Only a section header line can open a section; its first character
    // says so, as the text stores it.
    lines.skip_stored(lines_before(lines.stored_lines(), '[', lines.stored_unit()));
    if (!lines.next(line)) return false;
    if (!line.empty() && line.front() == '[' && header_opens(line, section)) return true;
  }
}

// The next key line of the section just found; false at the next section
// header line, whatever its name, or at the end of the text. Comment lines
// and other lines are passed over.
template <class Lines>
bool next_key_line(Lines& lines, std::string_view& line) {
  while (lines.next(line)) {
    switch (classify_line(line)) {
      case LineClass::section_header:
        return false;
      case LineClass::key:
        return true;
      case LineClass::comment:
      case LineClass::other:
        break;
    }
  }
  return false;
}

// Hands each key line of the first section named `section` to take(line),
// in file order, until take returns false. An empty name opens no section.
template <class Lines, class Take>
void each_key_line(Lines& lines, std::string_view section, Take&& take) {
  if (section.empty() || !find_section(lines, section)) return;
  std::string_view line;
  while (next_key_line(lines, line)) {
    if (!take(line)) return;
  }
}

// The key names of those lines, as a key listing gives them.
template <class Lines, class Take>
void each_key_name(Lines& lines, std::string_view section, Take&& take) {
  each_key_line(lines, section, [&take](std::string_view line) { return take(key_name_of(line)); });
}

// The value of `key` in the first section named `section`: the first line
// of the key decides, and an empty value there is no value. False when
// there is none (or section or key is empty); value then stays as it was.
// The value is valid until lines is next used.
template <class Lines>
bool find_value(Lines& lines, std::string_view section, std::string_view key,
                std::string_view& value) {
  if (key.empty()) return false;
  bool found = false;
  each_key_line(lines, section, [&](std::string_view line) {
    if (!key_line_holds(line, key)) return true;
    found = !value_of(line).empty();
    if (found) value = value_of(line);
    return false;
  });
  return found;
}

// Hands the name of every section header line, in file order, to
// take(name) until it returns false.
template <class Lines, class Take>
void each_section_name(Lines& lines, Take&& take) {
  std::string_view line;
  while (lines.next(line)) {
    if (!line.empty() && line.front() == '[' && !take(section_name_of(line))) return;
  }
}

}  // namespace quillbox
