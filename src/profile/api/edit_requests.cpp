#include <quillbox/edits.hpp>

#include "profile/core/verb_traits.h"

namespace quillbox {

Edits& Edits::add(const Request& edit) {
  const Request taken = texts_taken(edit);
  return add(taken.verb, taken.section, taken.key, taken.value, taken.data, taken.flags);
}

}  // namespace quillbox
