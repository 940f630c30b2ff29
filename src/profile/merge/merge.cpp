// The merge command: every key of the source, written into the target as the
// plain write would write it, in one replacement of the target. The source
// is loaded whole, and the writes are handed to the engine as views into
// its text.
#include <quillbox/profile.h>

#include <optional>
#include <quillbox/reading.hpp>
#include <quillbox/utf8_path.hpp>
#include <string>
#include <utility>

#include "profile/api/profile_text.h"
#include "profile/batch/edit_source.h"
#include "profile/line_syntax.h"
#include "profile/merge/source_writes.h"
#include "profile/write/write_texts.h"

namespace quillbox {
namespace {

std::optional<Profile> load_source(const char* source) {
  Result<Profile> loaded = Profile::load(utf8_path(source));
  if (!loaded) return std::nullopt;
  return std::move(*loaded);
}

// Replaces target once with what the writes leave (a missing target is
// created by the first).
bool write_into(const char* target, const SourceWrites& writes) {
  return apply_source(utf8_path(target), writes, false).has_value();
}

}  // namespace

std::int16_t merge_profiles(const char* target, const char* source) {
  if (source == nullptr || *source == '\0') return 0;
  std::optional<Profile> profile = load_source(source);
  if (!profile) return 0;
  const ProfileText& text = *ProfileText::of(*profile);
  SourceWrites writes(text);
  writes.add_every_section();
  std::int16_t headers = saturate(text.section_count());
  if (writes.size() == 0) return headers;
  if (target == nullptr || *target == '\0') return 0;
  return write_into(target, writes) ? headers : 0;
}

std::int16_t merge_profile_section(const char* section, const char* target, const char* source,
                                   char* buffer, std::int16_t size) {
  if (section == nullptr || *section == '\0' || source == nullptr || *source == '\0') return 0;
  if (target == nullptr || *target == '\0') return 0;
  // A section name that the write refuses takes no key.
  if (!texts_can_be_written(section, nullptr, nullptr)) return 0;
  std::optional<Profile> profile = load_source(source);
  if (!profile) return 0;
  SourceWrites writes(*ProfileText::of(*profile));
  writes.add_section(section);
  if (writes.size() == 0) return 0;
  if (!write_into(target, writes)) return 0;
  std::size_t sum = 0;
  for (std::size_t i = 0; i < writes.size(); ++i) sum += writes.value(i).size();
  if (buffer != nullptr && size >= 1) {
    copy_bounded(buffer, std::string(writes.value(writes.size() - 1)).c_str(), size);
  }
  return saturate(sum);
}

}  // namespace quillbox
