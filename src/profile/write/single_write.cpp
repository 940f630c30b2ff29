#include "profile/write/single_write.h"

#include "platform/platform.h"
#include "profile/core/edit_rules.h"
#include "profile/core/failure.h"
#include "profile/engine.h"
#include "profile/write/rewrite_pass.h"
#include "profile/write/safe_replacement.h"
#include "text/line_writer.h"

namespace quillbox {

Result<std::int16_t> rewrite_existing(const FileName& file, const Request& request) {
  ProfilePass rewrite = [&request](LineReader& input, LineWriter& output, bool&) {
    return run_rewrite_pass(input, output, request);
  };
  return result_of(replace_or_create_reporting(file, rewrite, nullptr), file);
}

Result<std::int16_t> carry_out_write(const FileName& file, const Request& request) {
  if (platform::exists(file.c_str())) return rewrite_existing(file, request);
  // Only a profile that is surely not there is missing; one that cannot be
  // looked at (no permission on the way, an I/O error) is a failure.
  if (platform::last_failure() != platform::Failure::missing) {
    return failure_of(Error::unreadable, Action::read, file, platform::last_error());
  }
  if (!adds_lines(request.verb)) return kNothingToRemove;
  ProfilePass rewrite = [&request](LineReader& input, LineWriter& output, bool&) {
    return run_rewrite_pass(input, output, request);
  };
  ProfilePass create = [&request](LineReader&, LineWriter& output, bool&) {
    return run_creation_pass(output, request);
  };
  return result_of(replace_or_create_reporting(file, rewrite, &create), file);
}

}  // namespace quillbox
