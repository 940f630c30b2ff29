#include <new>
#include <quillbox/reading.hpp>

#include "platform/platform.h"
#include "profile/api/profile_text.h"
#include "profile/core/failure.h"
#include "profile/core/line_blocks.h"
#include "profile/core/modern_syntax.h"
#include "profile/line_syntax.h"
#include "profile/read/section_scan.h"
#include "text/line_reader.h"

namespace quillbox {
namespace {

// A read that failed partway.
Failure read_failure(const FileName& file) {
  return failure_of(Error::unreadable, Action::read, file, platform::last_error());
}

// Memory that runs out on the way is a failure like the others.
template <typename T, typename Call>
Result<T> or_out_of_memory(Call call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

// Opens the profile and gives read(reader) over its lines: a profile that
// does not open, and memory that runs out, are failures. read tells a read
// that failed partway by reader.failed().
template <typename T, typename Read>
Result<T> read_profile(const FileName& file, Read read) {
  return or_out_of_memory<T>([&]() -> Result<T> {
    ProfileFile profile(file);
    if (!profile.is_open()) return profile.failure(file);
    LineReader reader(profile.fd());
    return read(reader);
  });
}

// The value of the key's last line in all the section's occurrences.
std::optional<std::string> last_modern_value(LineReader& reader, std::string_view section,
                                             std::string_view key) {
  const ModernSyntax syntax;
  std::optional<std::string> found;
  bool inside = section.empty();
  each_line(reader, [&](std::string_view line) {
    const LineClass kind = syntax.kind_of(line);
    if (kind == LineClass::section_header) {
      inside = syntax.opens(line, section);
    } else if (inside && kind == LineClass::key) {
      const KeyLineParts parts = KeyLineParts::of(line);
      if (names_equal(parts.name, key)) found.emplace(parts.value);
    }
  });
  return found;
}

}  // namespace

void Profile::Release::operator()(const ProfileText* text) const {
  delete text;
}

Result<Profile> Profile::load(const FileName& file, Syntax syntax) {
  return read_profile<Profile>(file, [&](LineReader& reader) -> Result<Profile> {
    std::unique_ptr<ProfileText> text = ProfileText::read(reader, syntax);
    if (!text) return read_failure(file);
    return Profile(std::unique_ptr<const ProfileText, Release>(text.release()));
  });
}

Result<Profile> Profile::parse(std::string_view text, Syntax syntax) {
  return or_out_of_memory<Profile>([&]() -> Result<Profile> {
    LineReader reader(text);
    std::unique_ptr<ProfileText> read = ProfileText::read(reader, syntax);
    if (!read) return Error::unreadable;  // a text in memory always reads
    return Profile(std::unique_ptr<const ProfileText, Release>(read.release()));
  });
}

Syntax Profile::syntax() const {
  return text_ ? text_->syntax() : Syntax::classic;
}

namespace {

const ModernIndex::Key* modern_key(const ModernIndex& index, std::string_view section,
                                   std::string_view key) {
  const ModernIndex::Section* found = index.find(section);
  return found == nullptr ? nullptr : ModernIndex::find_key(*found, key);
}

}  // namespace

std::vector<std::string_view> Profile::sections() const {
  std::vector<std::string_view> names;
  if (!text_) return names;
  if (const ModernIndex* modern = text_->modern()) {
    for (const ModernIndex::Section& section : modern->sections()) names.push_back(section.name);
    return names;
  }
  names.reserve(text_->section_count());
  for (std::size_t s = 0; s < text_->section_count(); ++s) names.push_back(text_->section_name(s));
  return names;
}

std::vector<std::string_view> Profile::keys(std::string_view section) const {
  std::vector<std::string_view> names;
  if (const ModernIndex* modern = text_ ? text_->modern() : nullptr) {
    const ModernIndex::Section* found = modern->find(section);
    if (found == nullptr) return names;
    for (const ModernIndex::Key& key : found->keys) names.push_back(key.name);
    return names;
  }
  std::size_t found = text_ ? text_->find_section(section) : ProfileText::kNone;
  if (found == ProfileText::kNone) return names;
  ProfileText::KeyRange keys = text_->keys(found);
  names.reserve(keys.end - keys.begin);
  for (std::size_t k = keys.begin; k < keys.end; ++k) {
    names.push_back(key_name_of(text_->key_line(k)));
  }
  return names;
}

std::optional<std::string_view> Profile::value(std::string_view section,
                                               std::string_view key) const {
  if (const ModernIndex* modern = text_ ? text_->modern() : nullptr) {
    const ModernIndex::Key* found = modern_key(*modern, section, key);
    if (found == nullptr) return std::nullopt;
    return found->values.back();
  }
  std::size_t found = text_ && !key.empty() ? text_->find_section(section) : ProfileText::kNone;
  if (found == ProfileText::kNone) return std::nullopt;
  ProfileText::KeyRange keys = text_->keys(found);
  for (std::size_t k = keys.begin; k < keys.end; ++k) {
    std::string_view line = text_->key_line(k);
    if (!key_line_holds(line, key)) continue;
    // The first line of the key decides; an empty value there is no value.
    std::string_view value = value_of(line);
    if (value.empty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::vector<std::string_view> Profile::values(std::string_view section,
                                              std::string_view key) const {
  if (const ModernIndex* modern = text_ ? text_->modern() : nullptr) {
    const ModernIndex::Key* found = modern_key(*modern, section, key);
    if (found == nullptr) return {};
    return found->values;
  }
  std::optional<std::string_view> first = value(section, key);
  if (!first) return {};
  return {*first};
}

Result<std::optional<std::string>> value(const FileName& file, std::string_view section,
                                         std::string_view key, Syntax syntax) {
  if (syntax == Syntax::classic) return value(file, section, key);
  using Found = std::optional<std::string>;
  return read_profile<Found>(file, [&](LineReader& reader) -> Result<Found> {
    Found found = last_modern_value(reader, section, key);
    if (reader.failed()) return read_failure(file);
    return found;
  });
}

Result<std::optional<std::string>> value(const FileName& file, std::string_view section,
                                         std::string_view key) {
  using Found = std::optional<std::string>;
  return read_profile<Found>(file, [&](LineReader& reader) -> Result<Found> {
    std::string_view found;
    if (find_value(reader, section, key, found)) return std::optional<std::string>(found);
    if (reader.failed()) return read_failure(file);
    return std::optional<std::string>();
  });
}

Result<std::vector<std::string>> read_lines(const FileName& file) {
  return or_out_of_memory<std::vector<std::string>>([&]() -> Result<std::vector<std::string>> {
    std::vector<std::string> lines;
    Result<std::size_t> visited = visit_lines(file, [&](std::string_view line) {
      lines.emplace_back(line);
      return true;
    });
    if (!visited) return visited.failure();
    return lines;
  });
}

Result<std::size_t> visit_lines(const FileName& file,
                                const std::function<bool(std::string_view)>& visit) {
  return read_profile<std::size_t>(file, [&](LineReader& reader) -> Result<std::size_t> {
    std::size_t visited = 0;
    std::string_view line;
    while (reader.next(line)) {
      ++visited;
      if (!visit(line)) return visited;
    }
    if (reader.failed()) return read_failure(file);
    return visited;
  });
}

Result<std::size_t> visit_key_lines(const FileName& file, std::string_view section,
                                    const std::function<bool(std::string_view)>& visit) {
  return read_profile<std::size_t>(file, [&](LineReader& reader) -> Result<std::size_t> {
    std::size_t visited = 0;
    bool stopped = false;
    each_key_line(reader, section, [&](std::string_view line) {
      ++visited;
      stopped = !visit(line);
      return !stopped;
    });
    if (!stopped && reader.failed()) return read_failure(file);
    return visited;
  });
}

Result<std::size_t> visit_section_names(const FileName& file,
                                        const std::function<bool(std::string_view)>& visit) {
  return read_profile<std::size_t>(file, [&](LineReader& reader) -> Result<std::size_t> {
    std::size_t visited = 0;
    bool stopped = false;
    each_section_name(reader, [&](std::string_view name) {
      ++visited;
      stopped = !visit(name);
      return !stopped;
    });
    if (!stopped && reader.failed()) return read_failure(file);
    return visited;
  });
}

Result<std::size_t> visit_key_names(const FileName& file, std::string_view section,
                                    const std::function<bool(std::string_view)>& visit) {
  return visit_key_lines(file, section,
                         [&visit](std::string_view line) { return visit(key_name_of(line)); });
}

}  // namespace quillbox
