#include "profile/write/write_texts.h"

#include <cstring>

namespace quillbox {
namespace {

bool breaks_lines(const char* text) {
  return text != nullptr && std::strpbrk(text, "\n\x1a") != nullptr;
}

}  // namespace

bool texts_can_be_written(const char* section, const char* key, const char* value) {
  if (breaks_lines(section) || breaks_lines(key) || breaks_lines(value)) return false;
  return key == nullptr || key[0] != '[';
}

}  // namespace quillbox
