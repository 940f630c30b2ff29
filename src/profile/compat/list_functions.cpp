#include <quillbox/profile.h>

#include "profile/compat/out_of_memory.h"
#include "profile/core/write_texts.h"
#include "profile/list/list_edit.h"

namespace quillbox {
namespace {

bool is_empty(const char* text) {
  return text == nullptr || *text == '\0';
}

// The list verb of an operation.
constexpr Verb verb_of(ListOperation operation) {
  switch (operation) {
    case ListOperation::add:
      return Verb::add_to_list;
    case ListOperation::remove:
      return Verb::remove_from_list;
    case ListOperation::replace:
      return Verb::replace_in_list;
  }
  return Verb::add_to_list;
}

std::int16_t edit_list(ListOperation operation, const char* file, const char* section,
                       const char* key, const char* element, const char* data) {
  // An empty key would read as a key listing, not as a value.
  if (is_empty(file) || is_empty(section) || is_empty(key) || element == nullptr) return 0;
  if (operation == ListOperation::replace && data == nullptr) return 0;
  const Request request{verb_of(operation), section, key, element, data == nullptr ? "" : data};
  if (why_unwritable(request)) return 0;
  return carry_out_list_edit(FileName::from_utf8(file), request).value_or(0);
}

}  // namespace

std::int16_t edit_profile_list(ListOperation operation, const char* file, const char* section,
                               const char* key, const char* element, const char* data) {
  return zero_when_out_of_memory(
      [&] { return edit_list(operation, file, section, key, element, data); });
}

std::int16_t add_to_profile_list(const char* file, const char* section, const char* key,
                                 const char* element, const char* data) {
  return edit_profile_list(ListOperation::add, file, section, key, element, data);
}

std::int16_t remove_from_profile_list(const char* file, const char* section, const char* key,
                                      const char* element) {
  return edit_profile_list(ListOperation::remove, file, section, key, element, nullptr);
}

std::int16_t replace_in_profile_list(const char* file, const char* section, const char* key,
                                     const char* element, const char* data) {
  return edit_profile_list(ListOperation::replace, file, section, key, element, data);
}

}  // namespace quillbox
