// The dump of print_profile_section into a writer of the caller's, so that
// the caller can check and flush it.
#pragma once

#include <cstdint>

namespace quillbox {

class LineWriter;

// Writes each key line of the first section named `section` of file to
// output, each with a line feed; the result as print_profile_section's.
std::int16_t print_profile_section_to(const char* section, const char* file, LineWriter& output);

}  // namespace quillbox
