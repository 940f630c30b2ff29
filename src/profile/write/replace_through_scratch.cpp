#include <quillbox/profile.h>

#include "profile/core/write_texts.h"
#include "profile/engine.h"
#include "profile/write/rewrite_pass.h"
#include "profile/write/safe_replacement.h"

namespace quillbox {
namespace {

std::int16_t replace_scratch(const char* path, const char* section, const char* key,
                             const char* value, std::int16_t mode) {
  if (section == nullptr && key == nullptr && value == nullptr) {
    ProfilePass clean_up = [](LineReader& input, LineWriter& output, bool&) {
      return copy_without_comments(input, output);
    };
    return replace_or_create(path, clean_up, nullptr);
  }
  if (!texts_can_be_written(section, key, value)) return 0;
  if (mode < 0 || mode > static_cast<std::int16_t>(WriteModeValue::delete_section)) return 0;
  RewriteRequest request{section == nullptr ? "" : section, key == nullptr ? "" : key,
                         value == nullptr ? "" : value, static_cast<WriteModeValue>(mode)};
  ProfilePass rewrite = [&request](LineReader& input, LineWriter& output, bool&) {
    return run_rewrite_pass(input, output, request);
  };
  return replace_or_create(path, rewrite, nullptr);
}

}  // namespace

std::int16_t replace_through_scratch(const char* path, const char* section, const char* key,
                                     const char* value, std::int16_t mode) {
  return zero_when_out_of_memory([&] { return replace_scratch(path, section, key, value, mode); });
}

}  // namespace quillbox
