#include "profile/write/rewrite_pass.h"

#include "profile/core/edit_rules.h"
#include "profile/write/verbatim_copy.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {

std::int16_t run_rewrite_pass(LineReader& input, LineWriter& output, const Request& request,
                              CopyPath path) {
  EditRules<LineWriter> rules(output, request);
  std::string_view line;
  for (;;) {
    if (path == CopyPath::in_blocks) {
      if (rules.phase() == EditPhase::finished) {
        copy_rest(input, output);
        break;
      }
      if (rules.phase() == EditPhase::before_section) copy_up_to_header(input, output);
    }
    if (!input.next(line)) break;
    rules.take(line);
  }
  rules.finish();
  return rules.result();
}

}  // namespace quillbox
