#include "profile/batch/batch_edit.h"

#include "profile/core/verb_table.h"
#include "profile/core/write_texts.h"

namespace quillbox {

bool can_be_carried_out(const Request& edit) {
  const VerbTraits traits = traits_of(edit.verb);
  if (!traits.is_edit) return false;
  if (edit.section.empty() || !section_can_be_written(edit.section)) return false;
  if (!traits.takes_key) return true;
  if (edit.key.empty() || !key_can_be_written(edit.key)) return false;
  return !breaks_line(written_text(edit));
}

}  // namespace quillbox
