// The edits that `apply` reads as JSON.
#pragma once

#include <cstddef>
#include <quillbox/edits.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::cli {

struct EditList {
  Edits edits;
  // edits[i] is a set with "existing": finding no key is "not found".
  std::vector<bool> must_find;
  std::string error;  // not empty: the text holds no edits of this form
};

// The edits of the text: an array of objects, or objects one after another
// (one a line), each {"op": OP, "section": S, "key": K, "value": V} with op
// set, add (both with value), unset (key left out: the whole section),
// comment or uncomment, and for set the booleans "all", "existing" and
// "uncomment". A member of another name or type, and a text that holds a
// NUL byte, are errors that name the edit by its number, counted from 1.
EditList edits_of_json(std::string_view text);

}  // namespace quillbox::cli
