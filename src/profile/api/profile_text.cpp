#include "profile/api/profile_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "profile/core/text_block.h"
#include "profile/line_syntax.h"

namespace quillbox {
namespace {

// The line that starts at `start`, without its line feed.
std::string_view line_at(const char* text, std::size_t size, std::size_t start) {
  const char* begin = text + start;
  const void* feed = std::memchr(begin, '\n', size - start);
  return {begin, static_cast<std::size_t>(static_cast<const char*>(feed) - begin)};
}

}  // namespace

std::unique_ptr<ProfileText> ProfileText::read(LineReader& input, Syntax syntax) {
  std::optional<TextBlock> block = TextBlock::read(input);
  if (!block) return nullptr;
  std::unique_ptr<ProfileText> text(new ProfileText(std::move(*block)));
  if (syntax == Syntax::modern) {
    text->modern_ = std::make_unique<const ModernIndex>(text->text_.text());
  } else {
    text->index();
  }
  return text;
}

// Header lines begin with "["; key lines are the lines of a section that
// hold "=" and begin with neither "[" nor ";".
void ProfileText::index() {
  const char* text = text_.text().data();
  for (std::size_t start = 0; start < size_;) {
    std::string_view line = line_at(text, size_, start);
    if (line.empty()) {
      ++start;
      continue;
    }
    if (line.front() == '[') {
      std::size_t number = sections_.size();
      std::size_t first = *first_sections_.try_emplace(section_name_of(line), number).first;
      sections_.push_back({start, key_starts_.size(), first});
    } else if (line.front() != ';' && !sections_.empty() &&
               std::memchr(line.data(), '=', line.size()) != nullptr) {
      add_key_line(start);
    }
    start += line.size() + 1;
  }
}

void ProfileText::add_key_line(std::size_t start) {
  std::uint64_t high = static_cast<std::uint64_t>(start) >> 32;
  while (key_start_wraps_.size() < high) key_start_wraps_.push_back(key_starts_.size());
  key_starts_.push_back(static_cast<std::uint32_t>(start));
}

std::size_t ProfileText::key_start(std::size_t key) const {
  std::uint64_t high = 0;
  if (!key_start_wraps_.empty()) {
    high = static_cast<std::uint64_t>(
        std::upper_bound(key_start_wraps_.begin(), key_start_wraps_.end(), key) -
        key_start_wraps_.begin());
  }
  return static_cast<std::size_t>(high << 32 | key_starts_[key]);
}

std::string_view ProfileText::section_name(std::size_t section) const {
  return section_name_of(line_at(text_.text().data(), size_, sections_[section].header));
}

std::size_t ProfileText::find_section(std::string_view name) const {
  if (name.empty()) return kNone;
  const std::size_t* first = first_sections_.find(name);
  return first == nullptr ? kNone : *first;
}

ProfileText::KeyRange ProfileText::keys(std::size_t section) const {
  std::size_t end =
      section + 1 < sections_.size() ? sections_[section + 1].first_key : key_starts_.size();
  return {sections_[section].first_key, end};
}

std::string_view ProfileText::key_line(std::size_t key) const {
  return line_at(text_.text().data(), size_, key_start(key));
}

// The "=" that makes a key line one is found first: the name ends there.
ProfileText::KeyLine ProfileText::key_parts(std::size_t key) const {
  std::size_t start = key_start(key);
  const char* line = text_.text().data() + start;
  const char* equals = static_cast<const char*>(std::memchr(line, '=', size_ - start));
  const char* after = equals + 1;
  const char* end = static_cast<const char*>(
      std::memchr(after, '\n', size_ - static_cast<std::size_t>(after - text_.text().data())));
  std::string_view name(line, static_cast<std::size_t>(equals - line));
  std::string_view value(after, static_cast<std::size_t>(end - after));
  return {name.substr(first_non_blank(name)), value.substr(first_non_blank(value))};
}

std::string_view ProfileText::key_name(std::size_t key) const {
  std::size_t start = key_start(key);
  const char* line = text_.text().data() + start;
  const char* equals = static_cast<const char*>(std::memchr(line, '=', size_ - start));
  std::string_view name(line, static_cast<std::size_t>(equals - line));
  return name.substr(first_non_blank(name));
}

}  // namespace quillbox
