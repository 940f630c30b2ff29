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
  if (edit.verb == Verb::add_to_list) {
    done = elements_.add(edit.value, edit.data);
  } else if (edit.verb == Verb::remove_from_list) {
    done = elements_.remove(edit.value);
  } else if (edit.verb == Verb::replace_in_list) {
    done = elements_.replace(edit.value, edit.data);
  }
  if (done) written_ = true;
  return done;
}

}  // namespace quillbox
