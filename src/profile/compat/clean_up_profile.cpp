#include <quillbox/profile.h>

#include "profile/compat/out_of_memory.h"
#include "profile/write/clean_up.h"

namespace quillbox {

std::int16_t clean_up_profile(const char* path) {
  if (path == nullptr) return 0;
  return zero_when_out_of_memory([&] {
    Result<CleanedUp> cleaned = clean_up_file(FileName::from_utf8(path));
    return cleaned ? cleaned->size : std::int16_t{0};
  });
}

}  // namespace quillbox
