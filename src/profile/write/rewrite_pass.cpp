#include "profile/write/rewrite_pass.h"

#include "profile/core/edit_rules.h"
#include "profile/engine.h"
#include "profile/write/verbatim_copy.h"
#include "profile/write/write_modes.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

std::string_view text_or_empty(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

}  // namespace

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

std::int16_t rewrite_profile(LineReader& input, LineWriter& output, const char* section,
                             const char* key, const char* value, std::int16_t mode) {
  std::optional<Verb> verb = verb_of_mode(mode);
  if (!verb) return 0;
  Request request{*verb, text_or_empty(section), text_or_empty(key), text_or_empty(value), {}};
  return run_rewrite_pass(input, output, request);
}

}  // namespace quillbox
