// The pure part of the list commands: a comma-separated value rebuilt with
// one element added, removed or replaced.
#pragma once

#include <quillbox/profile.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillbox {

struct RebuiltList {
  std::string value;      // the elements joined by single commas
  std::size_t count = 0;  // how many elements `value` holds; 0: write nothing
};

// Rebuilds `list` (nullopt: the profile could not be read, so there is no
// list at all). Elements are the non-empty runs between commas, compared
// with A-Z folded and nothing trimmed. Add keeps every element, puts
// `element` after each element equal to a non-empty `data`, and at the end
// when no element equals `element` or `data`. Remove drops every equal
// element. Replace puts `data` in place of every equal element, and gives a
// count of 0 when none is equal. `data` is unused by remove.
RebuiltList rebuild_list(ListOperation operation, std::optional<std::string_view> list,
                         std::string_view element, std::optional<std::string_view> data);

}  // namespace quillbox
