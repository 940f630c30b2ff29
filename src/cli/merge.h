// The merge command: copies every key of every section of a source profile
// into a target profile.
#pragma once

#include <cstdint>

namespace quillbox::cli {

// Merges source into target through one safe replacement of the target.
// Result: the number of section header lines of the source (0 when it cannot
// be read); 0 when the target cannot be written, which is then left as it was.
std::int16_t merge_profiles(const char* target, const char* source);

}  // namespace quillbox::cli
