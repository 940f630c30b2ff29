#include "platform/temporary_name.h"

#include <cstdio>

#include "platform/platform.h"

namespace quillbox {

bool random_temporary_name(std::string& name) {
  unsigned char bits[8];
  if (!platform::random_bytes(bits, sizeof bits)) return false;
  char text[sizeof bits * 2 + 1];
  for (std::size_t i = 0; i < sizeof bits; ++i) {
    std::snprintf(text + 2 * i, 3, "%02x", static_cast<unsigned>(bits[i]));
  }
  name = std::string(".quillbox-") + text;
  return true;
}

}  // namespace quillbox
