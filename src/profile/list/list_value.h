// A key's value as the list edits read and change it: the one list editor
// (ElementList) over the list the key holds. A key with a value holds the
// list of its value; a missing key, or one with an empty value, reads as
// the edit's own element, edit after edit until one of them writes; a
// missing profile holds no list at all.
#pragma once

#include <cstdint>
#include <optional>
#include <quillbox/verbs.hpp>
#include <string>
#include <string_view>

#include "profile/core/edit_results.h"
#include "profile/list/element_list.h"

namespace quillbox {

class ListValue {
 public:
  // The list of a key whose value is `value`; nullopt: the section lacks
  // the key. The value is copied.
  void read(std::optional<std::string_view> value);
  // The list of a key of a missing profile.
  void read_without_profile();

  // Carries out a list edit on the list: what it wrote, or nullopt when it
  // writes nothing (ElementList's cases, and an element read as the list
  // that would break its line, since it would go into the profile).
  std::optional<ElementList::Written> edit(const Request& edit);

  // Some edit wrote the list since it was read.
  bool written() const { return written_; }
  // The value that the last edit wrote is empty.
  bool empty_value() const { return elements_.empty_value(); }
  // The value that the last edit wrote.
  std::string value() const { return elements_.value(); }

  // The result of the edit that wrote `written`.
  static std::int16_t result(const ElementList::Written& written) {
    return list_edit_result(written.count, written.empty_value);
  }

 private:
  std::string source_;  // the text the elements are views into
  ElementList elements_;
  bool from_element_ = false;
  bool written_ = false;
};

}  // namespace quillbox
