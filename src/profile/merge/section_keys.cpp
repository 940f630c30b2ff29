#include "profile/merge/section_keys.h"

#include <algorithm>

namespace quillbox {

void SectionKeys::load(std::string_view text, std::size_t header) {
  std::size_t begin = header + source_line_at(text, header).size() + 1;
  std::size_t end = next_header_line(text, begin);
  body_ = text.substr(begin, end - begin);
  // Room for a key on every line; the slots stay within 3/4 of the
  // section's size.
  table_.reset(body_.size(), count_lines(body_), body_.size() / 4 * 3, kFlagBits);
  last_spelling_.clear();
  found_ = 0;
  writes_ = 0;
  longest_ = 0;
  auto name_of = [this](std::uint64_t start) { return name_at(start); };
  each_key_line([&](std::string_view name, std::size_t start) {
    longest_ = std::max(longest_, name.size());
    auto [key, added] = table_.insert(name, start, name_of);
    if (added) {
      if (value_can_be_written(source_line_at(body_, start))) {
        ++writes_;
      } else {
        table_.add_flags(key, kRefused);
      }
      return;
    }
    if ((table_.flags(key) & kRespelled) == 0 && name == name_at(table_.offset(key))) return;
    table_.add_flags(key, kRespelled);
    last_spelling_[first_line(key)] = start;
  });
}

std::size_t SectionKeys::find(std::string_view key) const {
  if (key.empty()) return kNone;
  std::size_t found = table_.find(key, [this](std::uint64_t start) { return name_at(start); });
  if (found == kNone || (table_.flags(found) & kRefused) != 0) return kNone;
  return found;
}

SectionKeys::KeyLine SectionKeys::line_of(std::size_t key) const {
  std::string_view first = source_line_at(body_, first_line(key));
  if ((table_.flags(key) & kRespelled) == 0) return {key_of_line(first), value_of(first)};
  std::size_t last = last_spelling_.at(first_line(key));
  return {key_of_line(source_line_at(body_, last)), value_of(first)};
}

}  // namespace quillbox
