#include "profile/write/rewrite_pass.h"

#include "profile/core/edit_rules.h"
#include "profile/engine.h"
#include "profile/write/verbatim_copy.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

std::string_view text_or_empty(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

}  // namespace

std::int16_t run_rewrite_pass(LineReader& input, LineWriter& output, const RewriteRequest& request,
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

std::int16_t rewrite_profile(LineReader& input, LineWriter& output, const char* section,
                             const char* key, const char* value, std::int16_t mode) {
  if (mode < 0 || mode > static_cast<std::int16_t>(WriteModeValue::delete_section)) return 0;
  RewriteRequest request{text_or_empty(section), text_or_empty(key), text_or_empty(value),
                         static_cast<WriteModeValue>(mode)};
  return run_rewrite_pass(input, output, request);
}

void copy_leading_blanks(std::string_view line, std::size_t first_non_blank, LineWriter& output) {
  output.write(line.substr(0, first_non_blank));
}

}  // namespace quillbox
