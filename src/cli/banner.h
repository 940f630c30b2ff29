// The version banner.
#pragma once

#include <string_view>

namespace quillbox::cli {

std::string_view banner();

}  // namespace quillbox::cli
