// A profile value read as a C++ type: the rules that Profile::get,
// Profile::value_or and the typed streamed value() share.
//
//   value_as<T>(text) for
//   std::string, std::string_view  the text as it is (a copy, a view of it)
//   bool                           1, true, yes, on / 0, false, no, off, in
//                                  any letter case (A-Z folded)
//   short, int, long, long long,   a decimal number in the type's range:
//   their unsigned types, and      digits, after "-" or "+" for a signed
//   signed char, unsigned char     type and no sign at all for an unsigned
//                                  one; leading zeros are decimal ("010" is
//                                  10), and "0x" is junk
//   float, double                  a finite decimal number: digits with an
//                                  optional point and exponent ("-1.5e3",
//                                  ".5", "5."), after an optional "-" or
//                                  "+"; a number beyond the type's range,
//                                  or so small that it would round to 0,
//                                  gives nullopt, as do "inf" and "nan"
//
// For bool and the numbers the whole text counts, blanks (space, tab, CR,
// LF, VT, FF) before and after it aside: anything else after the number or
// word, an empty text, or a text of blanks gives nullopt. No conversion
// wraps, clamps or rounds a number to an integer, and none depends on the
// locale. Plain char is no number and is not read (its signedness varies
// between systems); std::int8_t and std::uint8_t, signed and unsigned char,
// are small numbers. Nothing but the std::string allocates.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillbox {

// Only the types below are read; any other stops the build here (the
// condition is false for every type, but only once T is known).
template <class T>
std::optional<T> value_as(std::string_view text) {
  static_assert(sizeof(T) == 0,
                "a value is read as std::string, std::string_view, bool, an integer type other "
                "than char, float or double");
  static_cast<void>(text);
  return std::nullopt;
}

template <>
inline std::optional<std::string> value_as<std::string>(std::string_view text) {
  return std::string(text);
}
template <>
inline std::optional<std::string_view> value_as<std::string_view>(std::string_view text) {
  return text;
}
template <>
std::optional<bool> value_as<bool>(std::string_view text);
template <>
std::optional<signed char> value_as<signed char>(std::string_view text);
template <>
std::optional<unsigned char> value_as<unsigned char>(std::string_view text);
template <>
std::optional<short> value_as<short>(std::string_view text);
template <>
std::optional<unsigned short> value_as<unsigned short>(std::string_view text);
template <>
std::optional<int> value_as<int>(std::string_view text);
template <>
std::optional<unsigned> value_as<unsigned>(std::string_view text);
template <>
std::optional<long> value_as<long>(std::string_view text);
template <>
std::optional<unsigned long> value_as<unsigned long>(std::string_view text);
template <>
std::optional<long long> value_as<long long>(std::string_view text);
template <>
std::optional<unsigned long long> value_as<unsigned long long>(std::string_view text);
template <>
std::optional<float> value_as<float>(std::string_view text);
template <>
std::optional<double> value_as<double>(std::string_view text);

}  // namespace quillbox
