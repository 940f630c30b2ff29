// The merge command: every key of the source, written into the target as the
// plain write would write it, in one replacement of the target.
#include <quillbox/profile.h>

#include <optional>
#include <quillbox/edits.hpp>
#include <vector>

#include "profile/engine.h"
#include "profile/line_syntax.h"
#include "profile/merge/merge_source.h"
#include "profile/write/write_texts.h"

namespace quillbox {
namespace {

// Empty names, which read as the end of a list, and keys that the write
// refuses are left out; the walk goes on after them.
bool copied(const std::string& section, const SourceKey& key) {
  return !key.name.empty() &&
         texts_can_be_written(section.c_str(), key.name.c_str(), key.value->c_str());
}

// A key that begins with ";" is added as a comment line, which no later
// write finds, so each of its writes adds a line.
bool adds_a_line_each_time(const SourceKey& key) {
  return key.name.front() == ';';
}

// Calls visit for each write of the merge, in order. A section that stands
// again repeats the writes of its first occurrence; after those, every key
// of the list stands in the target as the repeat would leave it, so only
// the writes that add a line again are made.
template <typename Visit>
void for_each_copy(const SourceProfile& source, Visit visit) {
  // For each first occurrence, once its writes are made: the keys to repeat.
  std::vector<std::optional<std::vector<const SourceKey*>>> repeats(source.keys.size());
  for (std::size_t h = 0; h < source.headers.size(); ++h) {
    const std::string& section = source.headers[h];
    if (section.empty()) continue;
    std::optional<std::vector<const SourceKey*>>& again = repeats[source.header_keys[h]];
    if (again) {
      for (const SourceKey* key : *again) visit(section, *key);
      continue;
    }
    again.emplace();
    for (const SourceKey& key : source.keys[source.header_keys[h]]) {
      if (!copied(section, key)) continue;
      visit(section, key);
      if (adds_a_line_each_time(key)) again->push_back(&key);
    }
  }
}

bool anything_to_copy(const SourceProfile& source) {
  bool any = false;
  for_each_copy(source, [&](std::string_view, const SourceKey&) { any = true; });
  return any;
}

// Replaces target once with what the writes that for_copies visits leave:
// one batch of plain writes (a missing target is created by the first).
template <typename ForCopies>
bool write_copies(const char* target, ForCopies for_copies) {
  Edits writes;
  for_copies([&](std::string_view section, const SourceKey& key) {
    writes.write(section, key.name, *key.value);
  });
  return quillbox::apply(target, writes).has_value();
}

// The keys of the first source section named `section` that are copied.
std::vector<const SourceKey*> section_copies(const SourceProfile& source,
                                             std::string_view section) {
  std::vector<const SourceKey*> keys;
  for (std::size_t h = 0; h < source.headers.size(); ++h) {
    if (!names_equal(source.headers[h], section)) continue;
    for (const SourceKey& key : source.keys[source.header_keys[h]]) {
      if (copied(std::string(section), key)) keys.push_back(&key);
    }
    break;
  }
  return keys;
}

}  // namespace

std::int16_t merge_profiles(const char* target, const char* source) {
  if (source == nullptr || *source == '\0') return 0;
  SourceProfile profile;
  if (!read_merge_source(source, profile)) return 0;
  std::int16_t headers = saturate(profile.headers.size());
  if (!anything_to_copy(profile)) return headers;
  if (target == nullptr || *target == '\0') return 0;
  auto all_copies = [&](auto visit) { for_each_copy(profile, visit); };
  return write_copies(target, all_copies) ? headers : 0;
}

std::int16_t merge_profile_section(const char* section, const char* target, const char* source,
                                   char* buffer, std::int16_t size) {
  if (section == nullptr || *section == '\0' || source == nullptr || *source == '\0') return 0;
  if (target == nullptr || *target == '\0') return 0;
  SourceProfile profile;
  if (!read_merge_source(source, profile)) return 0;
  std::vector<const SourceKey*> keys = section_copies(profile, section);
  if (keys.empty()) return 0;
  auto copies = [&](auto visit) {
    for (const SourceKey* key : keys) visit(section, *key);
  };
  if (!write_copies(target, copies)) return 0;
  std::size_t sum = 0;
  for (const SourceKey* key : keys) sum += key->value->size();
  if (buffer != nullptr && size >= 1) copy_bounded(buffer, keys.back()->value->c_str(), size);
  return saturate(sum);
}

}  // namespace quillbox
