#include "profile/batch/batch_edit.h"

#include "profile/core/write_texts.h"

namespace quillbox {
namespace {

using Kind = Edits::Kind;

WriteModeValue mode_of(Kind kind) {
  switch (kind) {
    case Kind::write_quoted:
      return WriteModeValue::quoted;
    case Kind::write_blind:
      return WriteModeValue::blind;
    case Kind::prepend:
      return WriteModeValue::insert;
    case Kind::append:
      return WriteModeValue::append;
    case Kind::write_pair:
      return WriteModeValue::pair;
    case Kind::delete_pair:
      return WriteModeValue::delete_pair;
    case Kind::comment_pair:
      return WriteModeValue::comment_pair;
    case Kind::comment_out:
      return WriteModeValue::comment_key;
    case Kind::remove:
      return WriteModeValue::delete_key;
    case Kind::remove_section:
      return WriteModeValue::delete_section;
    default:
      return WriteModeValue::write;
  }
}

std::optional<ListOperation> list_operation_of(Kind kind) {
  switch (kind) {
    case Kind::add_to_list:
      return ListOperation::add;
    case Kind::remove_from_list:
      return ListOperation::remove;
    case Kind::replace_in_list:
      return ListOperation::replace;
    default:
      return std::nullopt;
  }
}

// The text that an edit puts into the profile as it is: the value of the
// writes, the element that add_to_list adds, the data that replace_in_list
// puts in. Elements that are only looked for may hold anything.
std::string_view written_text(const Edits::Edit& edit) {
  switch (edit.kind) {
    case Kind::comment_out:
    case Kind::remove:
    case Kind::remove_section:
    case Kind::remove_from_list:
      return {};
    case Kind::replace_in_list:
      return edit.data;
    default:
      return edit.text;
  }
}

}  // namespace

bool can_be_carried_out(const Edits::Edit& edit) {
  if (edit.section.empty() || !section_can_be_written(edit.section)) return false;
  if (edit.kind == Kind::remove_section) return true;
  if (edit.key.empty() || !key_can_be_written(edit.key)) return false;
  return !breaks_line(written_text(edit));
}

BatchEdit batch_edit_of(const Edits::Edit& edit) {
  BatchEdit batch;
  batch.request = {edit.section, edit.key, edit.text, mode_of(edit.kind)};
  batch.list = list_operation_of(edit.kind);
  if (edit.kind == Kind::replace_in_list) batch.data = edit.data;
  return batch;
}

}  // namespace quillbox
