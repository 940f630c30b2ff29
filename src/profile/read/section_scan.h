// The scanning core that every reader shares: open a profile, find the first
// section of a name, walk its key lines.
#pragma once

#include <string_view>

#include "text/line_reader.h"

namespace quillbox {

// A profile opened for reading only, closed at the end of scope. A name that
// is absent, cannot be opened or names a directory gives fd() < 0.
class ProfileFile {
 public:
  explicit ProfileFile(const char* path);
  ~ProfileFile();
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Reads up to and including the first section header line that opens
// `section`; false when the text ends before one.
bool find_section(LineReader& reader, std::string_view section);

// The next key line of the section just found; false at the next section
// header line, whatever its name, or at the end of the text. Comment lines
// and other lines are passed over.
bool next_key_line(LineReader& reader, std::string_view& line);

}  // namespace quillbox
