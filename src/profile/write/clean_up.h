// The clean-up of a profile: its comment lines, empty lines and lines of
// blanks dropped, in one replacement.
#pragma once

#include <cstdint>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>

namespace quillbox {

// Result: the size of the new contents in bytes (16 bits); 0 for a missing
// profile, which stays missing.
Result<std::int16_t> clean_up(const FileName& file);

// The same on an existing profile only: a missing one is a failure.
Result<std::int16_t> clean_up_existing(const FileName& file);

}  // namespace quillbox
