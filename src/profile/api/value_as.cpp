#include <charconv>
#include <cmath>
#include <quillbox/value_as.hpp>
#include <system_error>
#include <type_traits>

#include "profile/line_syntax.h"

namespace quillbox {
namespace {

std::string_view without_blanks(std::string_view text) {
  text.remove_prefix(first_non_blank(text));
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The number without its "+", which from_chars does not take; false when
// the "+" is not followed by a digit ("+-1") or the type takes no sign.
template <class Number>
bool drop_plus(std::string_view& number) {
  if (number.empty() || number.front() != '+') return true;
  if (!std::is_signed_v<Number>) return false;
  number.remove_prefix(1);
  return !number.empty() && (is_digit(number.front()) || number.front() == '.');
}

// Every byte of the text is the number, which is in range.
template <class Number, class... Format>
std::optional<Number> whole_number(std::string_view text, Format... format) {
  text = without_blanks(text);
  if (text.empty() || !drop_plus<Number>(text)) return std::nullopt;
  Number number{};
  const char* end = text.data() + text.size();
  std::from_chars_result read = std::from_chars(text.data(), end, number, format...);
  if (read.ec != std::errc() || read.ptr != end) return std::nullopt;
  return number;
}

template <class Integer>
std::optional<Integer> integer_of(std::string_view text) {
  return whole_number<Integer>(text);
}

// from_chars also reads "inf", "infinity" and "nan(...)": no value of a
// profile means those.
template <class Real>
std::optional<Real> real_of(std::string_view text) {
  std::optional<Real> number = whole_number<Real>(text, std::chars_format::general);
  if (number && !std::isfinite(*number)) return std::nullopt;
  return number;
}

struct BoolWord {
  std::string_view word;
  bool meaning;
};

constexpr BoolWord kBoolWords[] = {
    {"1", true},  {"true", true},   {"yes", true}, {"on", true},
    {"0", false}, {"false", false}, {"no", false}, {"off", false},
};

}  // namespace

template <>
std::optional<bool> value_as<bool>(std::string_view text) {
  text = without_blanks(text);
  for (const BoolWord& word : kBoolWords) {
    if (names_equal(text, word.word)) return word.meaning;
  }
  return std::nullopt;
}

template <>
std::optional<signed char> value_as<signed char>(std::string_view text) {
  return integer_of<signed char>(text);
}
template <>
std::optional<unsigned char> value_as<unsigned char>(std::string_view text) {
  return integer_of<unsigned char>(text);
}
template <>
std::optional<short> value_as<short>(std::string_view text) {
  return integer_of<short>(text);
}
template <>
std::optional<unsigned short> value_as<unsigned short>(std::string_view text) {
  return integer_of<unsigned short>(text);
}
template <>
std::optional<int> value_as<int>(std::string_view text) {
  return integer_of<int>(text);
}
template <>
std::optional<unsigned> value_as<unsigned>(std::string_view text) {
  return integer_of<unsigned>(text);
}
template <>
std::optional<long> value_as<long>(std::string_view text) {
  return integer_of<long>(text);
}
template <>
std::optional<unsigned long> value_as<unsigned long>(std::string_view text) {
  return integer_of<unsigned long>(text);
}
template <>
std::optional<long long> value_as<long long>(std::string_view text) {
  return integer_of<long long>(text);
}
template <>
std::optional<unsigned long long> value_as<unsigned long long>(std::string_view text) {
  return integer_of<unsigned long long>(text);
}
template <>
std::optional<float> value_as<float>(std::string_view text) {
  return real_of<float>(text);
}
template <>
std::optional<double> value_as<double>(std::string_view text) {
  return real_of<double>(text);
}

}  // namespace quillbox
