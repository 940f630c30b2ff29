// The three help pages.
#pragma once

#include <string>

namespace quillbox::cli {

inline constexpr int kHelpPageCount = 3;

// Page `number` (1 to 3) as it is written right after the program base name:
// every line filled with blanks to the page's width (on pages 1 and 2 the
// first line one narrower, as the base name stands before it), each line
// ended by the program's line end (platform::line_end()) except the last,
// the prompt, which ends with a CR. Empty for any other number.
std::string help_page(int number);

}  // namespace quillbox::cli
