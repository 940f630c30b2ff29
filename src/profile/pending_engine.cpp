// TEMPORARY: placeholders for the write, clean-up and list operations, which
// are built on other branches. They do nothing and report "nothing done" so
// that the program links until the real engine code replaces this file.
// Delete this file when the real definitions land.
#include "profile.h"

namespace quillbox {

std::int16_t write_profile_string(const char*, const char*, const char*, const char*) {
  return 0;
}

std::int16_t insert_profile_string(const char*, const char*, const char*, const char*) {
  return 0;
}

std::int16_t append_profile_string(const char*, const char*, const char*, const char*) {
  return 0;
}

std::int16_t write_profile_quoted(const char*, const char*, const char*, const char*) {
  return 0;
}

std::int16_t write_profile_blind(const char*, const char*, const char*, const char*) {
  return 0;
}

std::int16_t write_profile_pair(const char*, const char*, const char*, const char*) {
  return 0;
}

std::int16_t comment_profile_key(const char*, const char*, const char*) {
  return 0;
}

std::int16_t delete_profile_pair(const char*, const char*, const char*, const char*) {
  return 0;
}

std::int16_t comment_profile_pair(const char*, const char*, const char*, const char*) {
  return 0;
}

std::int16_t clean_up_profile(const char*) {
  return 0;
}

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
