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
};

// Plain writes and list edits: a run of them into one section is carried
// out in a single walk of the section.
constexpr bool joins_runs(Edits::Kind kind) {
  switch (kind) {
    case Edits::Kind::write:
    case Edits::Kind::add_to_list:
    case Edits::Kind::remove_from_list:
    case Edits::Kind::replace_in_list:
      return true;
    default:
      return false;
  }
}

// The edit as the engine carries it out.
BatchEdit batch_edit_of(const Edits::Edit& edit);

// False when the edit can never be carried out: its texts could not be
// written, or a name it needs is empty.
bool can_be_carried_out(const Edits::Edit& edit);

}  // namespace quillbox
