// The merge command: every key of the source, written into the target as the
// plain write would write it, in one replacement of the target.
#include "merge.h"

#include "line_syntax.h"
#include "merge_source.h"
#include "merge_target.h"
#include "profile.h"
#include "safe_replacement.h"

namespace quillbox::cli {
namespace {

// Names that the write would refuse, or that read as the end of a list, are
// left out; the walk goes on after them.
bool section_copied(std::string_view name) {
  return !name.empty();
}

bool key_copied(std::string_view name) {
  return !name.empty() && name.front() != '[';
}

template <typename Visit>
void for_each_copy(const SourceProfile& source, Visit visit) {
  for (std::size_t h = 0; h < source.headers.size(); ++h) {
    std::string_view section = source.headers[h];
    if (!section_copied(section)) continue;
    for (const SourceKey& key : source.keys[source.header_keys[h]]) {
      if (key_copied(key.name)) visit(section, key);
    }
  }
}

bool anything_to_copy(const SourceProfile& source) {
  bool any = false;
  for_each_copy(source, [&](std::string_view, const SourceKey&) { any = true; });
  return any;
}

}  // namespace

std::int16_t merge_profiles(const char* target, const char* source) {
  if (source == nullptr || *source == '\0') return 0;
  SourceProfile profile;
  if (!read_merge_source(source, profile)) return 0;
  std::int16_t headers = saturate(profile.headers.size());
  if (!anything_to_copy(profile)) return headers;
  if (target == nullptr || *target == '\0') return 0;

  // A missing target is created by the first write, without an empty line
  // before its first header.
  auto pass_over = [&](bool missing) {
    return [&, missing](LineReader& input, LineWriter& output, bool& ok) -> std::int16_t {
      MergeTarget merged;
      if (!merged.load(input, missing)) {
        ok = false;
        return 0;
      }
      for_each_copy(profile, [&](std::string_view section, const SourceKey& key) {
        merged.write(section, key.name, key.value);
      });
      merged.store(output);
      return 1;
    };
  };
  ProfilePass existing = pass_over(false);
  ProfilePass missing = pass_over(true);
  if (replace_or_create(target, existing, &missing) == 0) return 0;
  return headers;
}

}  // namespace quillbox::cli
