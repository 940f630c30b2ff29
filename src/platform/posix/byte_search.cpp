#include "platform/byte_search.h"

#include <cstring>

namespace quillbox::platform {

const char* find_byte(const char* text, std::size_t size, char byte) {
  return static_cast<const char*>(std::memchr(text, byte, size));
}

}  // namespace quillbox::platform
