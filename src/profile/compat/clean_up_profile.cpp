#include <quillbox/profile.h>

#include "profile/compat/out_of_memory.h"
#include "profile/write/clean_up.h"

namespace quillbox {

std::int16_t clean_up_profile(const char* path) {
  if (path == nullptr) return 0;
  return zero_when_out_of_memory([&] { return clean_up(FileName::from_utf8(path)).value_or(0); });
}

}  // namespace quillbox
