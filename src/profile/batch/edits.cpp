#include <quillbox/edits.hpp>

#include "profile/core/verb_traits.h"

namespace quillbox {

Edits& Edits::add(Verb verb, std::string_view section, std::string_view key, std::string_view value,
                  std::string_view data, std::uint8_t flags) {
  Record record{
      verb, flags, texts_.size(), {section.size(), key.size(), value.size(), data.size()}};
  texts_.append(section).append(key).append(value).append(data);
  records_.push_back(record);
  return *this;
}

Edits::Edit Edits::operator[](std::size_t i) const {
  const Record& record = records_[i];
  std::string_view texts[4];
  std::size_t at = record.start;
  for (int t = 0; t < 4; ++t) {
    texts[t] = std::string_view(texts_).substr(at, record.sizes[t]);
    at += record.sizes[t];
  }
  return {record.verb, texts[0], texts[1], texts[2], texts[3], record.flags};
}

Syntax Edits::syntax() const {
  for (const Record& record : records_) {
    if (traits_of(record.verb).modern) return Syntax::modern;
  }
  return Syntax::classic;
}

Edits& Edits::write(std::string_view section, std::string_view key, std::string_view value) {
  return add(Verb::write, section, key, value);
}

Edits& Edits::write_quoted(std::string_view section, std::string_view key, std::string_view value) {
  return add(Verb::write_quoted, section, key, value);
}

Edits& Edits::write_blind(std::string_view section, std::string_view key, std::string_view value) {
  return add(Verb::write_blind, section, key, value);
}

Edits& Edits::prepend(std::string_view section, std::string_view key, std::string_view value) {
  return add(Verb::prepend, section, key, value);
}

Edits& Edits::append(std::string_view section, std::string_view key, std::string_view value) {
  return add(Verb::append, section, key, value);
}

Edits& Edits::write_pair(std::string_view section, std::string_view key, std::string_view value) {
  return add(Verb::write_pair, section, key, value);
}

Edits& Edits::delete_pair(std::string_view section, std::string_view key, std::string_view value) {
  return add(Verb::delete_pair, section, key, value);
}

Edits& Edits::comment_pair(std::string_view section, std::string_view key, std::string_view value) {
  return add(Verb::comment_pair, section, key, value);
}

Edits& Edits::comment_out(std::string_view section, std::string_view key) {
  return add(Verb::comment_out, section, key);
}

Edits& Edits::remove(std::string_view section, std::string_view key) {
  return add(Verb::remove, section, key);
}

Edits& Edits::remove_section(std::string_view section) {
  return add(Verb::remove_section, section);
}

Edits& Edits::add_to_list(std::string_view section, std::string_view key,
                          std::string_view element) {
  return add(Verb::add_to_list, section, key, element);
}

Edits& Edits::remove_from_list(std::string_view section, std::string_view key,
                               std::string_view element) {
  return add(Verb::remove_from_list, section, key, element);
}

Edits& Edits::replace_in_list(std::string_view section, std::string_view key,
                              std::string_view element, std::string_view data) {
  return add(Verb::replace_in_list, section, key, element, data);
}

}  // namespace quillbox

namespace quillbox {

Edits& Edits::set(std::string_view section, std::string_view key, std::string_view value,
                  std::uint8_t flags) {
  return add(Verb::set, section, key, value, {}, flags);
}

Edits& Edits::add(std::string_view section, std::string_view key, std::string_view value) {
  return add(Verb::add, section, key, value);
}

Edits& Edits::unset(std::string_view section, std::string_view key) {
  return add(Verb::unset, section, key);
}

Edits& Edits::unset_section(std::string_view section) {
  return add(Verb::unset_section, section);
}

Edits& Edits::comment(std::string_view section, std::string_view key) {
  return add(Verb::comment, section, key);
}

Edits& Edits::uncomment(std::string_view section, std::string_view key) {
  return add(Verb::uncomment, section, key);
}

}  // namespace quillbox
