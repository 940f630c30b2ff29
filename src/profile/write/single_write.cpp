#include "profile/write/single_write.h"

#include "platform/platform.h"
#include "profile/core/edit_rules.h"
#include "profile/engine.h"
#include "profile/write/rewrite_pass.h"
#include "profile/write/safe_replacement.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// The two lines of a new profile: its section header line and key line.
std::int16_t write_new_profile(LineWriter& output, const Request& request) {
  write_header_line(output, request.section);
  write_key_line(output, {}, request.key, request.value, request.verb == Verb::write_quoted);
  return saturate(request.value.size());
}

}  // namespace

std::int16_t rewrite_existing(const char* file, const Request& request) {
  ProfilePass rewrite = [&request](LineReader& input, LineWriter& output, bool&) {
    return run_rewrite_pass(input, output, request);
  };
  return replace_or_create(file, rewrite, nullptr);
}

std::int16_t carry_out_write(const char* file, const Request& request) {
  if (platform::exists(file)) return rewrite_existing(file, request);
  // Only a profile that is surely not there is missing; one that cannot be
  // looked at (no permission on the way, an I/O error) is a failure.
  if (platform::last_failure() != platform::Failure::missing) return 0;
  if (!adds_lines(request.verb)) return 1;
  ProfilePass rewrite = [&request](LineReader& input, LineWriter& output, bool&) {
    return run_rewrite_pass(input, output, request);
  };
  ProfilePass create = [&request](LineReader&, LineWriter& output, bool&) {
    return write_new_profile(output, request);
  };
  return replace_or_create(file, rewrite, &create);
}

}  // namespace quillbox
