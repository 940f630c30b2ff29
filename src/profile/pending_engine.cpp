// TEMPORARY: placeholders for the list operations, which are built on another
// branch. They do nothing and report "nothing done" so that the program links
// until the real engine code replaces this file. Delete this file when the
// real definitions land.
#include "profile.h"

namespace quillbox {

std::int16_t add_to_profile_list(const char*, const char*, const char*, const char*, const char*) {
  return 0;
}

std::int16_t remove_from_profile_list(const char*, const char*, const char*, const char*) {
  return 0;
}

std::int16_t replace_in_profile_list(const char*, const char*, const char*, const char*,
                                     const char*) {
  return 0;
}

}  // namespace quillbox
