// Hash maps keyed by section or key names, compared with A-Z folded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "profile/line_syntax.h"

namespace quillbox {

struct FoldedHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    std::size_t hash = 14695981039346656037ull;
    for (char c : name)
      hash = (hash ^ static_cast<unsigned char>(fold_letter(c))) * 1099511628211ull;
    return hash;
  }
};

struct FoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return names_equal(a, b); }
};

// Looked up by std::string_view without building a string.
template <typename Value>
using FoldedMap = std::unordered_map<std::string, Value, FoldedHash, FoldedEqual>;

}  // namespace quillbox
