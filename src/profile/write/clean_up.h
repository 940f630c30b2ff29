// The clean-up of a profile: its comment lines, empty lines and lines of
// blanks dropped, in one replacement.
#pragma once

#include <cstdint>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>

namespace quillbox {

// What a clean-up did: the size of the new contents in bytes (16 bits),
// and whether the profile was replaced (not when it held nothing to drop,
// nor when it is missing).
struct CleanedUp {
  std::int16_t size = 0;
  bool written = false;
};

// The clean-up of the profile; a missing profile, which stays missing,
// gives size 0.
Result<CleanedUp> clean_up_file(const FileName& file);

// The same on an existing profile only: a missing one is a failure.
Result<std::int16_t> clean_up_existing(const FileName& file);

}  // namespace quillbox
