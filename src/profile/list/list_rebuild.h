// The pure part of the list commands: a comma-separated value rebuilt with
// one element added, removed or replaced.
#pragma once

#include <cstddef>
#include <optional>
#include <quillbox/verbs.hpp>
#include <string>
#include <string_view>

namespace quillbox {

struct RebuiltList {
  std::string value;      // the elements joined by single commas
  std::size_t count = 0;  // how many elements `value` holds; 0: write nothing
};

// Rebuilds `list` (nullopt: the profile could not be read, so there is no
// list at all) by one of the list verbs. Elements are the non-empty runs
// between commas, compared with A-Z folded and nothing trimmed.
// add_to_list keeps every element, puts `element` after each element equal
// to a non-empty `data`, and at the end when no element equals `element`
// or `data`. remove_from_list drops every equal element. replace_in_list
// puts `data` in place of every equal element, and gives a count of 0 when
// none is equal. `data` is unused by remove_from_list; any other verb
// gives a count of 0.
RebuiltList rebuild_list(Verb verb, std::optional<std::string_view> list, std::string_view element,
                         std::string_view data);

}  // namespace quillbox
