#include <quillbox/profile.h>

#include <cstdint>

namespace quillbox {
namespace {

constexpr bool is_decimal_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool is_octal_digit(char c) {
  return c >= '0' && c <= '7';
}

// Value of a hexadecimal digit, or -1 for any other character.
constexpr int hex_digit_value(char c) {
  if (is_decimal_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal digits from text on, kept to their low 16 bits.
std::int32_t read_hexadecimal(const char* text) {
  std::uint16_t number = 0;
  for (int digit; (digit = hex_digit_value(*text)) >= 0; ++text) {
    number = static_cast<std::uint16_t>(number * 16u + static_cast<unsigned>(digit));
  }
  return number;
}

// Octal digits from text on, kept to their low 16 bits.
std::int32_t read_octal(const char* text) {
  std::uint16_t number = 0;
  for (; is_octal_digit(*text); ++text) {
    number = static_cast<std::uint16_t>(number * 8u + static_cast<unsigned>(*text - '0'));
  }
  return number;
}

// Base-2 digits from text on; only the last 32 count.
std::int32_t read_base2(const char* text) {
  std::uint32_t number = 0;
  for (; is_base2_digit(*text) != 0; ++text) {
    number = (number << 1) | static_cast<std::uint32_t>(*text - '0');
  }
  return static_cast<std::int32_t>(number);
}

// Decimal digits from text on, as a 32-bit value.
std::int32_t read_decimal(const char* text) {
  std::uint32_t number = 0;
  for (; is_decimal_digit(*text); ++text) {
    number = number * 10u + static_cast<std::uint32_t>(*text - '0');
  }
  return static_cast<std::int32_t>(number);
}

std::int32_t read_after_zero(const char* text) {
  if (*text == 'x' || *text == 'X') return read_hexadecimal(text + 1);
  if (is_octal_digit(*text)) return read_octal(text);
  return 0;
}

std::int32_t read_after_percent(const char* text) {
  if (*text == '\0' || *text == '%') return -1;
  return read_base2(text);
}

}  // namespace

std::int16_t is_base2_digit(char c) {
  return c == '0' || c == '1' ? 1 : 0;
}

std::int32_t parse_number(const char* text) {
  if (text == nullptr || *text == '\0') return -1;
  if (*text == '0') return read_after_zero(text + 1);
  if (*text == '%') return read_after_percent(text + 1);
  if (is_decimal_digit(*text)) return read_decimal(text);
  return static_cast<signed char>(*text);
}

}  // namespace quillbox
