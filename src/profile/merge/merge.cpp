// The merge command: every key of the source, written into the target as the
// plain write would write it, in one replacement of the target. The source
// is read whole and indexed by section and key names; the target streams
// through the merge pass.
#include "profile/merge/merge.h"

#include <quillbox/profile.h>

#include <optional>
#include <string>

#include "platform/platform.h"
#include "profile/core/failure.h"
#include "profile/core/text_block.h"
#include "profile/core/write_texts.h"
#include "profile/engine.h"
#include "profile/line_syntax.h"
#include "profile/merge/merge_pass.h"
#include "profile/merge/section_keys.h"
#include "profile/merge/source_sections.h"
#include "profile/read/section_scan.h"
#include "profile/write/safe_replacement.h"
#include "text/line_reader.h"

namespace quillbox {
namespace {

// The source read whole, or why it could not be: nullopt in `text` with no
// failure when it is missing.
struct Source {
  std::optional<TextBlock> text;
  std::optional<Failure> failure;
};

Source load_source(const FileName& source) {
  ProfileFile file(source);
  if (!file.is_open()) {
    if (file.missing()) return {};
    return {std::nullopt, file.failure(source)};
  }
  LineReader reader(file.fd());
  std::optional<TextBlock> text = TextBlock::read(reader);
  if (!text) {
    return {std::nullopt,
            failure_of(Error::unreadable, Action::read, source, platform::last_error())};
  }
  return {std::move(text), std::nullopt};
}

// Replaces target once with what the writes leave (a missing target is
// created).
Replacement write_into(const FileName& target, SourceSections& sections) {
  auto pass_over = [&sections](bool missing) {
    return [&sections, missing](LineReader& input, LineWriter& output, bool&) -> std::int16_t {
      run_merge_pass(input, output, sections, missing);
      return 1;
    };
  };
  ProfilePass existing = pass_over(false);
  ProfilePass missing = pass_over(true);
  return replace_or_create_reporting(target, existing, &missing);
}

std::int16_t merge_one_section(const char* section, const char* target, const char* source,
                               char* buffer, std::int16_t size) {
  if (section == nullptr || *section == '\0' || source == nullptr || *source == '\0') return 0;
  if (target == nullptr || *target == '\0') return 0;
  // A section name that the write refuses takes no key.
  if (!texts_can_be_written(section, nullptr, nullptr)) return 0;
  Source loaded = load_source(FileName::from_utf8(source));
  if (!loaded.text) return 0;
  const TextBlock& text = *loaded.text;
  SourceSections sections(text.text(), section);
  std::size_t name = sections.find(section);
  if (name == SourceSections::kNone) return 0;
  // Every write of the section, as a target that lacks its keys takes them.
  SectionKeys keys;
  keys.load(text.text(), sections.first_header(name));
  std::size_t sum = 0;
  std::string_view last;
  keys.each_added([&](SectionKeys::KeyLine line) {
    sum += line.value.size();
    last = line.value;
  });
  if (!succeeded(write_into(FileName::from_utf8(target), sections))) return 0;
  if (buffer != nullptr && size >= 1) copy_bounded(buffer, std::string(last).c_str(), size);
  return saturate(sum);
}

}  // namespace

Result<Merged> merge_profile_into(const FileName& target, const FileName& source) {
  Source loaded = load_source(source);
  if (loaded.failure) return *loaded.failure;
  if (!loaded.text) return Merged{0, false, true};
  SourceSections sections(loaded.text->text());
  const std::int16_t headers = saturate(sections.header_count());
  if (!sections.any_write()) return Merged{headers, false};
  if (target.empty()) return Merged{};
  Replacement written = write_into(target, sections);
  if (!succeeded(written)) return failure_of(written, target);
  // A target that holds every value already is left as it is.
  return Merged{headers, written.outcome == Outcome::done};
}

Result<std::int16_t> merge_into(const FileName& target, const FileName& source) {
  if (source.empty())
    return Failure(Error::missing, "nothing to merge: the source's file name is empty");
  Result<Merged> merged = merge_profile_into(target, source);
  if (!merged) return merged.failure();
  if (merged->source_missing) {
    return Failure(Error::missing,
                   "nothing to merge: '" + escape_controls(source.utf8()) + "' does not exist");
  }
  return merged->headers;
}

std::int16_t merge_profiles(const char* target, const char* source) {
  if (source == nullptr || *source == '\0') return 0;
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
