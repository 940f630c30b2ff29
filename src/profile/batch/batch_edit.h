// The edits of a batch as the engine carries them out: each one a write
// request of its command's mode, or a list edit.
#pragma once

#include <quillbox/profile.h>

#include <optional>
#include <quillbox/edits.hpp>
#include <string_view>
#include <vector>

#include "profile/write/rewrite_pass.h"

namespace quillbox {

struct BatchEdit {
  // For a list edit: the section, the key, the element as the value, mode 0.
  RewriteRequest request;
  std::optional<ListOperation> list;
  std::optional<std::string_view> data;  // the replacement of replace_in_list

  // Plain writes and list edits: a run of them into one section is carried
  // out in a single walk of the section.
  bool joins_runs() const { return list.has_value() || request.mode == WriteModeValue::write; }
};

// The batch's edits in order; false when one of them can never be carried
// out (its texts could not be written, or a name it needs is empty).
bool prepare_edits(const Edits& edits, std::vector<BatchEdit>& prepared);

// Would a text break the line it is written into (a line feed or Ctrl-Z)?
bool breaks_line(std::string_view text);

}  // namespace quillbox
