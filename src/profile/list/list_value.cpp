#include "profile/list/list_value.h"

#include "profile/core/write_texts.h"

namespace quillbox {

void ListValue::read(std::optional<std::string_view> value) {
  written_ = false;
  from_element_ = !value || value->empty();
  source_.assign(from_element_ ? std::string_view() : *value);
  elements_.assign(source_);
}

void ListValue::read_without_profile() {
  written_ = false;
  from_element_ = false;
  source_.clear();
  elements_.assign(source_);
}

std::optional<ElementList::Written> ListValue::edit(const Request& edit) {
  if (from_element_ && !written_) {
    if (breaks_line(edit.value)) return std::nullopt;
    source_.assign(edit.value);
    elements_.assign(source_);
  }
  std::optional<ElementList::Written> done;
  switch (edit.verb) {
    case Verb::add_to_list:
      done = elements_.add(edit.value, edit.data);
      break;
    case Verb::remove_from_list:
      done = elements_.remove(edit.value);
      break;
    case Verb::replace_in_list:
      done = elements_.replace(edit.value, edit.data);
      break;
    case Verb::write:
    case Verb::write_quoted:
    case Verb::write_blind:
    case Verb::prepend:
    case Verb::append:
    case Verb::write_pair:
    case Verb::delete_pair:
    case Verb::comment_pair:
    case Verb::comment_out:
    case Verb::remove:
    case Verb::remove_section:
    case Verb::read:
    case Verb::read_section:
    case Verb::list_sections:
    case Verb::list_keys:
    case Verb::clean_up:
    case Verb::merge:
      break;  // no list edit
  }
  if (done) written_ = true;
  return done;
}

}  // namespace quillbox
