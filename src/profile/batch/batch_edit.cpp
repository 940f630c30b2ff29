#include "profile/batch/batch_edit.h"

#include "profile/core/verb_traits.h"
#include "profile/core/write_texts.h"

namespace quillbox {

bool can_be_carried_out(const Request& edit) {
  return traits_of(edit.verb).is_edit && !why_unwritable(edit);
}

}  // namespace quillbox
