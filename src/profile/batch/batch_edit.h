// The edits of a batch as the engine carries them out.
#pragma once

#include <quillbox/verbs.hpp>

namespace quillbox {

// Plain writes and list edits: a run of them into one section is carried
// out in a single walk of the section.
constexpr bool joins_runs(Verb verb) {
  return verb == Verb::write || verb == Verb::add_to_list || verb == Verb::remove_from_list ||
         verb == Verb::replace_in_list;
}

// False when the edit can never be carried out: it is no edit, its texts
// could not be written, or a name it needs is empty.
bool can_be_carried_out(const Request& edit);

}  // namespace quillbox
