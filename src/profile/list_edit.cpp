// The list commands: read a key's value whole, rebuild it as a list, and
// store it with one plain write.
#include <optional>
#include <string>

#include "line_syntax.h"
#include "list_rebuild.h"
#include "platform.h"
#include "profile.h"

namespace quillbox {
namespace {

bool is_empty(const char* text) {
  return text == nullptr || *text == '\0';
}

}  // namespace

std::int16_t edit_profile_list(ListOperation operation, const char* file, const char* section,
                               const char* key, const char* element, const char* data) {
  // An empty key would read as a key listing, not as a value.
  if (is_empty(file) || is_empty(section) || is_empty(key) || element == nullptr) return 0;
  if (operation == ListOperation::replace && data == nullptr) return 0;

  // A missing key, or one with an empty value, reads as the element itself;
  // a missing profile reads as nothing at all.
  std::string value;
  std::optional<std::string_view> list;
  if (find_profile_value(file, section, key, value)) {
    list = value;
  } else if (platform::exists(file)) {
    list = element;
  }

  std::optional<std::string_view> other;
  if (data != nullptr) other = data;
  RebuiltList rebuilt = rebuild_list(operation, list, element, other);
  if (rebuilt.count == 0) return 0;
  // The write takes a C text: a NUL byte would cut the list short there.
  if (rebuilt.value.find('\0') != std::string::npos) return 0;
  if (write_profile_string(section, key, rebuilt.value.c_str(), file) == 0) return 0;
  return saturate(rebuilt.count);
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
