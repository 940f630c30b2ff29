// Values read as C++ types: tables of texts and what each type makes of
// them, through Profile::get, value_or, the streamed value<T>() and
// value_as itself.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <quillbox/reading.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "support/temp_dir.h"

namespace quillbox {
namespace {

using namespace std::string_literals;

// Where a value is read from: a profile whose section S holds k=text.
std::string profile_of(const std::string& text) {
  return "[S]\nk=" + text + "\nempty=\n";
}

// value_as<T>(text), and the same through a profile, which has skipped
// the blanks before the value and dropped its line end.
template <class T>
void expect_read(const std::string& text, const std::optional<T>& expected) {
  SCOPED_TRACE("\"" + text + "\"");
  const std::optional<T> direct = value_as<T>(text);
  EXPECT_EQ(direct.has_value(), expected.has_value());
  if (direct && expected) {
    EXPECT_EQ(*direct, *expected);
  }
  if (text.find('\n') != std::string::npos) return;
  Result<Profile> profile = Profile::parse(profile_of(text));
  ASSERT_TRUE(profile.has_value());
  const std::optional<T> got = profile->get<T>("s", "K");
  EXPECT_EQ(got.has_value(), expected.has_value());
  if (got && expected) {
    EXPECT_EQ(*got, *expected);
  }
}

// The decimal of a number one further from 0 than `decimal`.
std::string one_beyond(std::string decimal) {
  const std::string sign = decimal.front() == '-' ? "-" : "";
  std::size_t at = decimal.size();
  while (at > sign.size() && decimal[at - 1] == '9') decimal[--at] = '0';
  if (at == sign.size()) return sign + "1" + decimal.substr(sign.size());
  ++decimal[at - 1];
  return decimal;
}

template <class T>
class IntegerValue : public ::testing::Test {};

using IntegerTypes = ::testing::Types<signed char, unsigned char, short, unsigned short, int,
                                      unsigned, long, unsigned long, long long, unsigned long long>;
TYPED_TEST_SUITE(IntegerValue, IntegerTypes);

TYPED_TEST(IntegerValue, TakesTheRangeAndNotOneBeyond) {
  using T = TypeParam;
  using Limits = std::numeric_limits<T>;
  const std::string min = std::to_string(+Limits::min());
  const std::string max = std::to_string(+Limits::max());
  ASSERT_EQ(one_beyond("-128"), "-129");
  ASSERT_EQ(one_beyond("9"), "10");
  expect_read<T>(min, Limits::min());
  expect_read<T>(max, Limits::max());
  expect_read<T>(one_beyond(max), std::nullopt);
  expect_read<T>(one_beyond(max) + "0000000000000000000000", std::nullopt);
  if (Limits::is_signed) {
    expect_read<T>(one_beyond(min), std::nullopt);
    expect_read<T>("+" + max, Limits::max());
  } else {
    expect_read<T>("-1", std::nullopt);
    expect_read<T>("-0", std::nullopt);
    expect_read<T>("+1", std::nullopt);  // an unsigned type takes no sign
  }
}

TYPED_TEST(IntegerValue, TakesTheWholeValueBetweenBlanks) {
  using T = TypeParam;
  const bool is_signed = std::numeric_limits<T>::is_signed;
  const std::pair<std::string, std::optional<T>> cases[] = {
      {"0", T{0}},
      {"42", T{42}},
      {"007", T{7}},  // decimal, not octal
      {"  42", T{42}},
      {"42 \t ", T{42}},
      {" \t42\r", T{42}},
      {"-0", is_signed ? std::optional<T>(T{0}) : std::nullopt},
      {"-42", is_signed ? std::optional<T>(static_cast<T>(-42)) : std::nullopt},
      {"+42", is_signed ? std::optional<T>(T{42}) : std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"42x", std::nullopt},
      {"42 x", std::nullopt},
      {"4 2", std::nullopt},
      {"42;", std::nullopt},
      {"x42", std::nullopt},
      {"0x10", std::nullopt},
      {"1.0", std::nullopt},
      {"1e2", std::nullopt},
      {"1,000", std::nullopt},
      {"- 1", std::nullopt},
      {"+-1", std::nullopt},
      {"-+1", std::nullopt},
      {"++1", std::nullopt},
      {"--1", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"42\0"s, std::nullopt},
      {"\xD9\xA3", std::nullopt},  // a digit of another script
  };
  for (const auto& [text, expected] : cases) expect_read<T>(text, expected);
}

TEST(BoolValue, KnowsFourWordsForEachMeaningInAnyCase) {
  const std::pair<const char*, bool> words[] = {
      {"1", true},  {"true", true},   {"yes", true}, {"on", true},
      {"0", false}, {"false", false}, {"no", false}, {"off", false},
  };
  for (const auto& [word, meaning] : words) {
    std::string upper = word, capitalised = word, mixed = word;
    for (std::size_t i = 0; i < upper.size(); ++i) {
      upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
      if (i % 2 == 1) mixed[i] = upper[i];
    }
    capitalised[0] = upper[0];
    for (const std::string& spelling :
         {std::string(word), upper, capitalised, mixed, " \t" + std::string(word) + " \r"}) {
      expect_read<bool>(spelling, meaning);
    }
  }
  for (const char* text : {"", " ", "2", "-1", "+1", "01", "1.0", "y", "n", "t", "f", "enabled",
                           "truee", "yes please", "o n", "no!",
                           "\xC3\xBF"
                           "es"}) {
    expect_read<bool>(text, std::nullopt);
  }
  expect_read<bool>("on\0"s, std::nullopt);
}

TEST(RealValue, TakesFiniteDecimalNumbers) {
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"1.5", 1.5},
      {"-1.5", -1.5},
      {"+1.5", 1.5},
      {"  2.25  ", 2.25},
      {"42", 42.0},
      {"1e3", 1000.0},
      {"1E3", 1000.0},
      {"-2.5e-3", -0.0025},
      {"1e+2", 100.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"0.1", 0.1},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"4e-320", 4e-320},  // subnormal
      {"1e309", std::nullopt},
      {"-1e309", std::nullopt},
      {"1e-400", std::nullopt},  // would round to 0
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"Infinity", std::nullopt},
      {"nan", std::nullopt},
      {"NaN(1)", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1,5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1.5f", std::nullopt},
      {"1.5 m", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {".", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) expect_read<double>(text, expected);
  const std::optional<double> zero = value_as<double>("-0");
  ASSERT_TRUE(zero.has_value());
  EXPECT_TRUE(*zero == 0.0 && std::signbit(*zero));

  expect_read<float>("0.1", 0.1f);
  expect_read<float>("3.4e38", 3.4e38f);
  expect_read<float>("3.5e38", std::nullopt);  // beyond float, though not double
  expect_read<float>("1e-50", std::nullopt);
}

TEST(TypedGetters, SayNothingWhereValueSaysNothing) {
  Result<Profile> profile = Profile::parse("[S]\nk=1\nempty=\nblank=  \n[T]\n");
  ASSERT_TRUE(profile.has_value());
  const std::pair<const char*, const char*> places[] = {
      {"S", "missing"}, {"missing", "k"}, {"T", "k"}, {"S", "empty"},
      {"S", "blank"},   {"", "k"},        {"S", ""},
  };
  for (const auto& [section, key] : places) {
    SCOPED_TRACE(std::string(section) + "/" + key);
    EXPECT_EQ(profile->get<int>(section, key), std::nullopt);
    EXPECT_EQ(profile->get<bool>(section, key), std::nullopt);
    EXPECT_EQ(profile->get<double>(section, key), std::nullopt);
    EXPECT_EQ(profile->get<std::string>(section, key), std::nullopt);
    EXPECT_EQ(profile->get<std::string_view>(section, key), std::nullopt);
    EXPECT_EQ(profile->value_or(section, key, 32), 32);
    EXPECT_EQ(profile->value_or(section, key, "text"), "text");
  }
}

TEST(TypedGetters, GiveTextsAsValueGivesThem) {
  Result<Profile> profile = Profile::parse("[S]\nk=  a b \nn=a\0b\n"s);
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->get<std::string>("S", "k"), "a b ");
  EXPECT_EQ(profile->get<std::string>("S", "n"), "a\0b"s);
  const std::optional<std::string_view> view = profile->get<std::string_view>("S", "k");
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->data(), profile->value("S", "k")->data());  // into the profile
  EXPECT_EQ(profile->value_or("S", "k", "text"), "a b ");
  EXPECT_EQ(profile->value_or("S", "k", std::string("text")), "a b ");
}

TEST(TypedGetters, ValueOrTakesTheTypeOfItsFallback) {
  Result<Profile> profile = Profile::parse("[S]\nn=800\nbig=3000000000\nx=12px\nb=Yes\nr=2.5\n");
  ASSERT_TRUE(profile.has_value());
  const Profile& p = *profile;
  static_assert(std::is_same_v<decltype(p.value_or("S", "n", 32)), int>);
  static_assert(std::is_same_v<decltype(p.value_or("S", "n", 32u)), unsigned>);
  static_assert(std::is_same_v<decltype(p.value_or("S", "n", 32LL)), long long>);
  static_assert(std::is_same_v<decltype(p.value_or("S", "n", 1.5)), double>);
  static_assert(std::is_same_v<decltype(p.value_or("S", "n", false)), bool>);
  static_assert(std::is_same_v<decltype(p.value_or("S", "n", "text")), std::string_view>);
  static_assert(std::is_same_v<decltype(p.value_or("S", "n", std::string())), std::string>);
  EXPECT_EQ(p.value_or("S", "n", 32), 800);
  EXPECT_EQ(p.value_or("S", "big", 32), 32);  // beyond int
  EXPECT_EQ(p.value_or("S", "big", 32LL), 3000000000LL);
  EXPECT_EQ(p.value_or("S", "x", 32), 32);
  EXPECT_EQ(p.value_or("S", "n", std::uint8_t{7}), 7);  // 800 is beyond it
  EXPECT_EQ(p.value_or("S", "b", false), true);
  EXPECT_EQ(p.value_or("S", "n", false), false);
  EXPECT_EQ(p.value_or("S", "r", 0.0), 2.5);
  EXPECT_EQ(p.value_or("S", "r", 7), 7);
}

TEST(StreamedTypedValue, ReadsTheFileAsGetReadsTheProfile) {
  test::TempDir dir;
  const std::string file = dir.file("p.ini");
  dir.write("p.ini", "[Window]\r\nWidth = 1\r\nWidth=800 \r\nFlag=off\r\nTitle=demo\r\nX=1x\r\n");
  EXPECT_EQ(value<int>(file, "window", "width").value(), 800);
  EXPECT_EQ(value<bool>(file, "Window", "Flag").value(), false);
  EXPECT_EQ(value<std::string>(file, "Window", "Title").value(), "demo");
  EXPECT_EQ(value<int>(file, "Window", "X").value(), std::nullopt);
  EXPECT_EQ(value<int>(file, "Window", "Missing").value(), std::nullopt);
  // A failure comes through whole: its kind, and its message naming the file.
  Result<std::optional<int>> missing = value<int>(dir.file("none.ini"), "Window", "Width");
  Result<std::optional<std::string>> untyped = value(dir.file("none.ini"), "Window", "Width");
  ASSERT_FALSE(missing.has_value());
  ASSERT_FALSE(untyped.has_value());
  EXPECT_EQ(missing.error(), Error::missing);
  EXPECT_EQ(missing.message(), untyped.message());
  EXPECT_EQ(value<int>(FileName::from_utf8(file), "Window", "Width").value(), 800);
}

}  // namespace
}  // namespace quillbox
