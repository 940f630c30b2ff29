// The merge command: copies every key of every section of a source profile
// into a target profile.
#pragma once

#include <cstdint>

namespace quillbox::cli {

// Merges source into target through one safe replacement of the target.
// Result: the number of section header lines of the source (0 when it cannot
// be read); 0 when the target cannot be written, which is then left as it was.
std::int16_t merge_profiles(const char* target, const char* source);

// Copies the keys of the first section named `section` of source into
// target, through one safe replacement of the target. Values are copied
// whole; the last one copied is also left in buffer, cut to size - 1.
// Result: the sum of the lengths of the values written (0 when nothing was
// copied, or when the target cannot be written, which is then left as it was).
std::int16_t merge_profile_section(const char* section, const char* target, const char* source,
                                   char* buffer, std::int16_t size);

}  // namespace quillbox::cli
