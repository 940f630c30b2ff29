// Messages to standard error, written at once (never held in a buffer).
#pragma once

#include <initializer_list>
#include <string_view>

namespace quillbox::cli {

// Writes the pieces one after another as a single write to standard error.
void write_error(std::initializer_list<std::string_view> pieces);

}  // namespace quillbox::cli
