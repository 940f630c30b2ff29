// The properties that every rewrite of a profile must keep, whatever the
// mode: lines with text survive unless the mode drops or comments out exactly
// those lines, no foreign line appears, and a plain write changes no other
// value that the reader sees and reads back as written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillbox::fuzz {

struct WriteRequest {
  std::string section;
  std::optional<std::string> key;    // absent in mode 10
  std::optional<std::string> value;  // absent in modes 6, 7 and 10
  int mode = 0;
};

// Checks the new contents of an existing profile against its old contents
// after a rewrite that returned result; fails the run when a property breaks.
void check_rewrite(std::string_view old_text, std::string_view new_text,
                   const WriteRequest& request, std::int16_t result, std::string_view detail);

// Could the plain write of this value be read back as it was written?
bool reads_back(const WriteRequest& request);

}  // namespace quillbox::fuzz
