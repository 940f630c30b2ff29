#include <quillbox/profile.h>

#include <cstdint>

namespace quillbox {
namespace {

constexpr std::int16_t kValueBufferSize = 10240;

// The decimal number at the start of text (spaces and tabs skipped, an
// optional sign), accumulated in 32 bits and kept to its low 16 bits.
std::int16_t leading_decimal(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  std::uint32_t number = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    number = number * 10u + static_cast<std::uint32_t>(*text - '0');
  }
  if (negative) number = 0u - number;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(number));
}

}  // namespace

std::int16_t read_profile_int(const char* section, const char* key, std::int16_t default_number,
                              const char* file) {
  // Without a key the reader would list key names; there is no number then.
  if (key == nullptr || *key == '\0') return default_number;
  char value[kValueBufferSize];
  if (read_profile_string(section, key, "", value, kValueBufferSize, file) == 0) {
    return default_number;
  }
  return leading_decimal(value);
}

std::int16_t read_win_ini_int(const char* section, const char* key, std::int16_t default_number) {
  return read_profile_int(section, key, default_number, "win.ini");
}

}  // namespace quillbox
