#include "profile/core/write_texts.h"

#include <cstring>

namespace quillbox {
namespace {

bool holds(std::string_view text, char c) {
  return !text.empty() && std::memchr(text.data(), c, text.size()) != nullptr;
}

}  // namespace

bool breaks_line(std::string_view text) {
  return holds(text, '\n') || holds(text, '\r') || holds(text, '\x1a');
}

bool section_can_be_written(std::string_view section) {
  return !breaks_line(section) && !holds(section, ']');
}

bool key_can_be_written(std::string_view key) {
  if (breaks_line(key) || holds(key, '=')) return false;
  return key.empty() || (key.front() != '[' && key.front() != ';');
}

bool texts_can_be_written(const char* section, const char* key, const char* value) {
  if (section != nullptr && !section_can_be_written(section)) return false;
  if (key != nullptr && !key_can_be_written(key)) return false;
  return value == nullptr || !breaks_line(value);
}

}  // namespace quillbox
