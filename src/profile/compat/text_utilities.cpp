#include <quillbox/profile.h>

#include <cstdlib>
#include <cstring>

#include "profile/line_syntax.h"

namespace quillbox {

std::int16_t match_name(const char* line, const char* name, char delimiter) {
  if (line == nullptr || name == nullptr) return 0;
  std::size_t n = 0;
  while (line[n] != '\0' && line[n] != delimiter) ++n;
  if (!names_equal(std::string_view(line, n), name)) return 0;
  return saturate(n + 1);
}

char* copy_bounded(char* destination, const char* source, std::int16_t n) {
  if (destination == nullptr || n < 1) return destination;
  std::size_t room = static_cast<std::size_t>(n);
  std::size_t length = source == nullptr ? 0 : strnlen(source, room - 1);
  std::memcpy(destination, source == nullptr ? "" : source, length);
  std::memset(destination + length, '\0', room - length);
  return destination;
}

char* allocate_copy(std::int16_t n, const char* source) {
  std::size_t limit = n < 0 ? 0 : static_cast<std::size_t>(n);
  char* block = static_cast<char*>(std::malloc(limit + 1));
  if (block == nullptr) return nullptr;
  std::size_t length = source == nullptr ? 0 : strnlen(source, limit);
  if (length > 0) std::memcpy(block, source, length);
  std::memset(block + length, '\0', limit + 1 - length);
  return block;
}

}  // namespace quillbox
