#include <quillbox/profile.h>

#include <optional>

#include "profile/compat/out_of_memory.h"
#include "profile/compat/write_modes.h"
#include "profile/core/write_texts.h"
#include "profile/write/clean_up.h"
#include "profile/write/safe_replacement.h"
#include "profile/write/single_write.h"

namespace quillbox {
namespace {

std::int16_t replace_scratch(const char* path, const char* section, const char* key,
                             const char* value, std::int16_t mode) {
  if (path == nullptr) return 0;
  if (section == nullptr && key == nullptr && value == nullptr) {
    return clean_up_existing(FileName::from_utf8(path)).value_or(0);
  }
  if (!texts_can_be_written(section, key, value)) return 0;
  std::optional<Verb> verb = verb_of_mode(mode);
  if (!verb) return 0;
  return rewrite_existing(FileName::from_utf8(path), {*verb,
                                                      section == nullptr ? "" : section,
                                                      key == nullptr ? "" : key,
                                                      value == nullptr ? "" : value,
                                                      {}})
      .value_or(0);
}

}  // namespace

std::int16_t replace_through_scratch(const char* path, const char* section, const char* key,
                                     const char* value, std::int16_t mode) {
  return zero_when_out_of_memory([&] { return replace_scratch(path, section, key, value, mode); });
}

}  // namespace quillbox
