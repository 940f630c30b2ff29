// The results that edits give, each rule in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <quillbox/verbs.hpp>

#include "profile/line_syntax.h"

namespace quillbox {

// What the rules counted while they carried one request out.
struct EditCounts {
  bool quoted_replaced = false;  // write_quoted replaced a key line
  std::size_t commented = 0;     // the key lines comment_out commented out
};

// The result of one edit of a key or section (not a list edit) as its pass
// gives it: the length of its value, so that a write of an empty value
// gives 0; 2 more when write_quoted replaced a line; the lines that
// comment_out commented out.
constexpr std::int16_t pass_result(const Request& request, EditCounts counts) {
  return saturate(request.value.size() + (counts.quoted_replaced ? 2 : 0) + counts.commented);
}

// The result that the edit's command gives for its pass's result:
// comment_out gives only whether it commented an odd number of lines.
constexpr std::int16_t command_result(Verb verb, std::int16_t pass) {
  return verb == Verb::comment_out ? static_cast<std::int16_t>(pass & 1) : pass;
}

// An edit that finds no profile and does not create one: there was nothing
// to remove.
constexpr std::int16_t kNothingToRemove = 1;

// A list edit's result: the number of elements in the value it writes, or 0
// when that value is empty, as the write that stores it then gives.
constexpr std::int16_t list_edit_result(std::size_t count, bool empty_value) {
  return empty_value ? std::int16_t{0} : saturate(count);
}

}  // namespace quillbox
