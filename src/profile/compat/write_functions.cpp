#include <quillbox/profile.h>

#include <optional>

#include "profile/compat/out_of_memory.h"
#include "profile/compat/write_modes.h"
#include "profile/core/edit_results.h"
#include "profile/core/verb_traits.h"
#include "profile/core/write_texts.h"
#include "profile/write/single_write.h"

namespace quillbox {

std::int16_t write_mode = 0;

namespace {

std::string_view text_or_empty(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

// Does the verb have every text it works with? An absent key or value is
// not an empty one.
bool has_texts_for(Verb verb, const char* key, const char* value) {
  const VerbTraits traits = traits_of(verb);
  if (traits.takes_key && key == nullptr) return false;
  return value != nullptr || !traits.takes_value;
}

// One call's write of `verb`, with the texts of the functions of <quillbox/profile.h>:
// NUL-terminated, each maybe absent.
std::int16_t write_with_verb(Verb verb, const char* section, const char* key, const char* value,
                             const char* file) {
  if (section == nullptr || *section == '\0') return 0;
  if (file == nullptr || *file == '\0') return 0;
  if (!texts_can_be_written(section, key, value)) return 0;
  if (!has_texts_for(verb, key, value)) return 0;
  return carry_out_write(FileName::from_utf8(file),
                         {verb, section, text_or_empty(key), text_or_empty(value), {}})
      .value_or(0);
}

// The verb of one call of write_profile_string: WriteMode's, unless a call
// in mode 0 leaves out the key (delete the section) or the value (delete
// the key).
std::optional<Verb> verb_of_call(const char* key, const char* value) {
  if (write_mode == 0 && key == nullptr) return Verb::remove_section;
  if (write_mode == 0 && value == nullptr) return Verb::remove;
  return verb_of_mode(write_mode);
}

std::int16_t write_string(const char* section, const char* key, const char* value,
                          const char* file) {
  std::optional<Verb> verb = verb_of_call(key, value);
  if (!verb) return 0;
  return write_with_verb(*verb, section, key, value, file);
}

// The wrappers of <quillbox/profile.h>: each a write of its verb.
std::int16_t write_in(Verb verb, const char* section, const char* key, const char* value,
                      const char* file) {
  return zero_when_out_of_memory([&] { return write_with_verb(verb, section, key, value, file); });
}

}  // namespace

std::int16_t write_profile_string(const char* section, const char* key, const char* value,
                                  const char* file) {
  return zero_when_out_of_memory([&] { return write_string(section, key, value, file); });
}

std::int16_t insert_profile_string(const char* section, const char* key, const char* value,
                                   const char* file) {
  return write_in(Verb::prepend, section, key, value, file);
}

std::int16_t append_profile_string(const char* section, const char* key, const char* value,
                                   const char* file) {
  return write_in(Verb::append, section, key, value, file);
}

std::int16_t write_profile_quoted(const char* section, const char* key, const char* value,
                                  const char* file) {
  return write_in(Verb::write_quoted, section, key, value, file);
}

std::int16_t write_profile_blind(const char* section, const char* key, const char* value,
                                 const char* file) {
  return write_in(Verb::write_blind, section, key, value, file);
}

std::int16_t write_profile_pair(const char* section, const char* key, const char* value,
                                const char* file) {
  return write_in(Verb::write_pair, section, key, value, file);
}

std::int16_t comment_profile_key(const char* section, const char* key, const char* file) {
  return command_result(Verb::comment_out,
                        write_in(Verb::comment_out, section, key, nullptr, file));
}

std::int16_t delete_profile_pair(const char* section, const char* key, const char* value,
                                 const char* file) {
  return write_in(Verb::delete_pair, section, key, value, file);
}

std::int16_t comment_profile_pair(const char* section, const char* key, const char* value,
                                  const char* file) {
  return write_in(Verb::comment_pair, section, key, value, file);
}

std::int16_t delete_profile_key(const char* section, const char* key, const char* file) {
  return write_in(Verb::remove, section, key, nullptr, file);
}

std::int16_t delete_profile_section(const char* section, const char* file) {
  return write_in(Verb::remove_section, section, nullptr, nullptr, file);
}

std::int16_t write_win_ini_string(const char* section, const char* key, const char* value) {
  return write_profile_string(section, key, value, "win.ini");
}

}  // namespace quillbox
