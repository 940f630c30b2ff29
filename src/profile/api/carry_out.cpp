#include "profile/api/carry_out.h"

#include <new>
#include <optional>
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
  if (!traits_of(request.verb).is_edit) {
    return failure_of(Error::refused, Action::write, file, "only an edit is carried out so");
  }
  if (std::optional<std::string> why = why_unwritable(request)) {
    return failure_of(Error::refused, Action::write, file, *why);
  }
  if (traits_of(request.verb).is_list_edit) return carry_out_list_edit(file, request);
  Result<std::int16_t> written = carry_out_write(file, request);
  if (!written) return written;
  return command_result(request.verb, *written);
}

Result<std::int16_t> clean_up_size(const FileName& file) {
  Result<CleanedUp> cleaned = clean_up_file(file);
  if (!cleaned) return cleaned.failure();
  return cleaned->size;
}

// Carries the command out on the profile `file`: an empty name names no
// file, so nothing is looked at, made or changed; memory that runs out is a
// failure like the others.
template <typename Command>
Result<std::int16_t> on_named_file(const FileName& file, Command command) {
  if (file.empty()) return Failure(Error::refused, "the file name is empty");
  try {
    return command();
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

}  // namespace

Result<std::int16_t> carry_out(const FileName& file, const Request& edit) {
  return on_named_file(file, [&] { return carry_out_edit(file, texts_taken(edit)); });
}

Result<std::int16_t> carry_out_merge(const FileName& target, const FileName& source) {
  return on_named_file(target, [&] { return merge_into(target, source); });
}

Result<std::int16_t> carry_out_clean_up(const FileName& file) {
  return on_named_file(file, [&] { return clean_up_size(file); });
}

}  // namespace quillbox
