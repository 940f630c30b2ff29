#include "profile/list/list_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillbox {
namespace {

constexpr Verb kAdd = Verb::add_to_list;
constexpr Verb kRemove = Verb::remove_from_list;
constexpr Verb kReplace = Verb::replace_in_list;

struct Case {
  std::optional<std::string> list;  // the key's value; nullopt: there is no profile
  Verb operation;
  std::string element;
  std::optional<std::string> data;
  std::string written;  // the rebuilt value, when count > 0
  std::size_t count;    // 0: nothing is written
};

const Case kCases[] = {
    {"red,green,blue", kAdd, "GREEN", {}, "red,green,blue", 3},
    {"red,green,blue", kAdd, "yellow", {}, "red,green,blue,yellow", 4},
    {"red,green,red", kRemove, "RED", {}, "green", 1},
    {"red,green,red", kReplace, "red", "pink", "pink,green,pink", 3},
    {"red", kRemove, "red", {}, "", 0},
    {",,red,,green,", kAdd, "blue", {}, "red,green,blue", 3},
    {",,red,,green,", kRemove, "pink", {}, "red,green", 2},
    {"red, green", kRemove, "green", {}, "red, green", 2},
    {"red, green", kRemove, " GREEN", {}, "red", 1},
    // A value that is the element itself.
    {"x", kAdd, "x", {}, "x", 1},
    {"x", kRemove, "x", {}, "", 0},
    {"x", kReplace, "x", "y", "y", 1},
    {",,,", kAdd, "x", {}, "x", 1},
    {",,,", kRemove, "x", {}, "", 0},
    {",,,", kReplace, "x", "y", "", 0},
    {"a,c", kAdd, "a,b", {}, "a,c,a,b", 3},
    // Replace with no equal element writes nothing.
    {"red,green", kReplace, "blue", "pink", "", 0},
    {"red,green", kReplace, "gree", "pink", "", 0},
    {"red", kReplace, "red", "", "", 1},
    {"red,green", kReplace, "red", "", ",green", 2},
    // Only A-Z fold; other bytes must be equal.
    {"\xC3\x84x,b", kRemove, "\xC3\xA4X", {}, "\xC3\x84x,b", 2},
    {"Abc_1,b", kRemove, "aBC_1", {}, "b", 1},
    // Add after a named element: after every one that equals data.
    {"a,b,c", kAdd, "x", "B", "a,b,x,c", 4},
    {"a,b,a", kAdd, "x", "a", "a,x,b,a,x", 5},
    {"a,b", kAdd, "x", "zz", "a,b,x", 3},
    {"a,b", kAdd, "x", "", "a,b,x", 3},
    {"a,b", kAdd, "b", "b", "a,b,b", 3},
    {"a,x", kAdd, "x", "a", "a,x,x", 3},
    // No profile: only add writes, the element alone.
    {std::nullopt, kAdd, "x", {}, "x", 1},
    {std::nullopt, kRemove, "x", {}, "", 0},
    {std::nullopt, kReplace, "x", "y", "", 0},
};

// The edit on the list, as a value and a count (count 0: nothing written).
std::pair<std::string, std::size_t> edited(ListValue& list, const Request& edit) {
  std::optional<ElementList::Written> written = list.edit(edit);
  if (!written) return {"", 0};
  return {list.value(), written->count};
}

TEST(ListValue, EditsTheListThatTheKeyHolds) {
  for (const Case& c : kCases) {
    ListValue list;
    if (c.list) {
      list.read(*c.list);
    } else {
      list.read_without_profile();
    }
    const std::string data = c.data.value_or("");
    SCOPED_TRACE(c.list.value_or("(none)") + " op " +
                 std::to_string(static_cast<int>(c.operation)) + " " + c.element);
    auto [value, count] = edited(list, {c.operation, "S", "k", c.element, data});
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(value, c.written);
  }
}

// A missing key, or one with an empty value, reads as each edit's own
// element until one writes; the element then goes into the profile, so one
// that would break its line writes nothing.
TEST(ListValue, AKeyWithoutValueReadsAsTheElement) {
  for (std::optional<std::string_view> value : {std::optional<std::string_view>(), {""}}) {
    ListValue list;
    list.read(value);
    EXPECT_EQ(edited(list, {kRemove, "S", "k", "a", {}}).second, 0u);
    EXPECT_EQ(edited(list, {kAdd, "S", "k", "b\nc", {}}).second, 0u);
    using Edited = std::pair<std::string, std::size_t>;
    EXPECT_EQ(edited(list, {kReplace, "S", "k", "x", "d,e"}), Edited("d,e", 1));
    // Once written, the list is the one written.
    EXPECT_EQ(edited(list, {kAdd, "S", "k", "f", {}}), Edited("d,e,f", 3));
  }
}

TEST(ListValue, KeepsLongValuesWhole) {
  std::string element(20000, 'e');
  std::string data(30000, 'f');
  ListValue list;
  list.read("a," + element + ",b");
  auto [value, count] = edited(list, {kReplace, "S", "k", element, data});
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(value, "a," + data + ",b");
}

}  // namespace
}  // namespace quillbox
