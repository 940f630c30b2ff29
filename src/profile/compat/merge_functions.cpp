#include <quillbox/profile.h>

#include <optional>

#include "profile/compat/out_of_memory.h"
#include "profile/line_syntax.h"
#include "profile/merge/merge.h"

namespace quillbox {
namespace {

bool is_empty(const char* text) {
  return text == nullptr || *text == '\0';
}

std::int16_t merge_one_section(const char* section, const char* target, const char* source,
                               char* buffer, std::int16_t size) {
  if (is_empty(section) || is_empty(source) || is_empty(target)) return 0;
  Result<std::optional<MergedSection>> merged =
      merge_section_into(FileName::from_utf8(target), FileName::from_utf8(source), section);
  if (!merged || !*merged) return 0;
  const MergedSection& copied = **merged;
  if (buffer != nullptr && size >= 1) copy_bounded(buffer, copied.last_value.c_str(), size);
  return saturate(copied.value_bytes);
}

}  // namespace

std::int16_t merge_profiles(const char* target, const char* source) {
  if (is_empty(source)) return 0;
  return zero_when_out_of_memory([&] {
    Result<Merged> merged = merge_profile_into(FileName::from_utf8(target == nullptr ? "" : target),
                                               FileName::from_utf8(source));
    return merged ? merged->headers : std::int16_t{0};
  });
}

std::int16_t merge_profile_section(const char* section, const char* target, const char* source,
                                   char* buffer, std::int16_t size) {
  return zero_when_out_of_memory(
      [&] { return merge_one_section(section, target, source, buffer, size); });
}

}  // namespace quillbox
