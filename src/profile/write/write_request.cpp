#include <quillbox/profile.h>

#include <cstring>

#include "platform/platform.h"
#include "profile/core/edit_rules.h"
#include "profile/core/write_texts.h"
#include "profile/engine.h"
#include "profile/line_syntax.h"
#include "profile/write/rewrite_pass.h"
#include "profile/write/safe_replacement.h"
#include "text/line_writer.h"

namespace quillbox {

std::int16_t write_mode = 0;

namespace {

constexpr std::int16_t mode_number(WriteModeValue mode) {
  return static_cast<std::int16_t>(mode);
}

// The mode of one call: WriteMode, unless a call in mode 0 leaves out the key
// (delete the section) or the value (delete the key).
std::int16_t call_mode_for(const char* key, const char* value) {
  std::int16_t mode = write_mode;
  if (key == nullptr && mode == 0) mode = mode_number(WriteModeValue::delete_section);
  if (value == nullptr && mode == 0) mode = mode_number(WriteModeValue::delete_key);
  return mode;
}

// Does the mode have every text it works with? Every mode but 10 needs a
// key; modes 0-5, 8 and 9 need a value.
bool has_texts_for(WriteModeValue mode, const char* key, const char* value) {
  if (mode == WriteModeValue::delete_section) return true;
  if (key == nullptr) return false;
  bool needs_value = mode <= WriteModeValue::pair || mode == WriteModeValue::delete_pair ||
                     mode == WriteModeValue::comment_pair;
  return value != nullptr || !needs_value;
}

std::string_view text_or_empty(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

// The two lines of a new profile: its section header line and key line.
std::int16_t write_new_profile(LineWriter& output, const RewriteRequest& request) {
  write_header_line(output, request.section);
  write_key_line(output, {}, request.key, request.value, request.mode == WriteModeValue::quoted);
  return saturate(request.value.size());
}

// Sets WriteMode for one call and back to 0 afterwards.
std::int16_t write_in_mode(WriteModeValue mode, const char* section, const char* key,
                           const char* value, const char* file) {
  write_mode = mode_number(mode);
  std::int16_t result = write_profile_string(section, key, value, file);
  write_mode = 0;
  return result;
}

std::int16_t write_string(const char* section, const char* key, const char* value,
                          const char* file) {
  if (section == nullptr || *section == '\0') return 0;
  if (file == nullptr || *file == '\0') return 0;
  if (!texts_can_be_written(section, key, value)) return 0;
  std::int16_t mode = call_mode_for(key, value);
  if (mode < 0 || mode > mode_number(WriteModeValue::delete_section)) return 0;
  RewriteRequest request{section, text_or_empty(key), text_or_empty(value),
                         static_cast<WriteModeValue>(mode)};
  if (!has_texts_for(request.mode, key, value)) return 0;
  if (platform::exists(file)) return replace_through_scratch(file, section, key, value, mode);
  // Only a profile that is surely not there is missing; one that cannot be
  // looked at (no permission on the way, an I/O error) is a failure.
  if (platform::last_failure() != platform::Failure::missing) return 0;
  if (request.mode > WriteModeValue::pair) return 1;
  ProfilePass rewrite = [&request](LineReader& input, LineWriter& output, bool&) {
    return run_rewrite_pass(input, output, request);
  };
  ProfilePass create = [&request](LineReader&, LineWriter& output, bool&) {
    return write_new_profile(output, request);
  };
  return replace_or_create(file, rewrite, &create);
}

}  // namespace

std::int16_t write_profile_string(const char* section, const char* key, const char* value,
                                  const char* file) {
  return zero_when_out_of_memory([&] { return write_string(section, key, value, file); });
}

std::int16_t insert_profile_string(const char* section, const char* key, const char* value,
                                   const char* file) {
  return write_in_mode(WriteModeValue::insert, section, key, value, file);
}

std::int16_t append_profile_string(const char* section, const char* key, const char* value,
                                   const char* file) {
  return write_in_mode(WriteModeValue::append, section, key, value, file);
}

std::int16_t write_profile_quoted(const char* section, const char* key, const char* value,
                                  const char* file) {
  return write_in_mode(WriteModeValue::quoted, section, key, value, file);
}

std::int16_t write_profile_blind(const char* section, const char* key, const char* value,
                                 const char* file) {
  return write_in_mode(WriteModeValue::blind, section, key, value, file);
}

std::int16_t write_profile_pair(const char* section, const char* key, const char* value,
                                const char* file) {
  return write_in_mode(WriteModeValue::pair, section, key, value, file);
}

std::int16_t comment_profile_key(const char* section, const char* key, const char* file) {
  return static_cast<std::int16_t>(
      write_in_mode(WriteModeValue::comment_key, section, key, nullptr, file) & 1);
}

std::int16_t delete_profile_pair(const char* section, const char* key, const char* value,
                                 const char* file) {
  return write_in_mode(WriteModeValue::delete_pair, section, key, value, file);
}

std::int16_t comment_profile_pair(const char* section, const char* key, const char* value,
                                  const char* file) {
  return write_in_mode(WriteModeValue::comment_pair, section, key, value, file);
}

std::int16_t delete_profile_key(const char* section, const char* key, const char* file) {
  return write_profile_string(section, key, nullptr, file);
}

std::int16_t delete_profile_section(const char* section, const char* file) {
  return write_profile_string(section, nullptr, nullptr, file);
}

std::int16_t write_win_ini_string(const char* section, const char* key, const char* value) {
  return write_profile_string(section, key, value, "win.ini");
}

}  // namespace quillbox
