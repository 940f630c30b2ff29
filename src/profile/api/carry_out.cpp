#include <new>
#include <optional>
#include <quillbox/carry_out.hpp>
#include <string>

#include "profile/core/edit_results.h"
#include "profile/core/failure.h"
#include "profile/core/verb_traits.h"
#include "profile/core/write_texts.h"
#include "profile/list/list_edit.h"
#include "profile/merge/merge.h"
#include "profile/write/clean_up.h"
#include "profile/write/single_write.h"

namespace quillbox {
namespace {

Result<std::int16_t> carry_out_edit(const FileName& file, const Request& request) {
  if (std::optional<std::string> why = why_unwritable(request)) {
    return failure_of(Error::refused, Action::write, file, *why);
  }
  if (traits_of(request.verb).is_list_edit) return carry_out_list_edit(file, request);
  Result<std::int16_t> written = carry_out_write(file, request);
  if (!written) return written;
  return command_result(request.verb, *written);
}

Result<std::int16_t> carry_out_any(const FileName& file, const Request& request) {
  switch (request.verb) {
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
    case Verb::add_to_list:
    case Verb::remove_from_list:
    case Verb::replace_in_list:
      return carry_out_edit(file, request);
    case Verb::clean_up:
      return clean_up(file);
    case Verb::merge:
      return merge_into(file, FileName::from_utf8(request.section));
    case Verb::read:
    case Verb::read_section:
    case Verb::list_sections:
    case Verb::list_keys:
      break;
  }
  return failure_of(Error::refused, Action::write, file, "a read changes nothing");
}

}  // namespace

Result<std::int16_t> carry_out(const FileName& file, const Request& request) {
  // An empty name names no file: nothing is looked at, made or changed.
  if (file.empty()) return Failure(Error::refused, "the file name is empty");
  try {
    return carry_out_any(file, texts_taken(request));
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

}  // namespace quillbox
