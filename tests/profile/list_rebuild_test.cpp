#include "profile/list/list_rebuild.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillbox {
namespace {

constexpr Verb kAdd = Verb::add_to_list;
constexpr Verb kRemove = Verb::remove_from_list;
constexpr Verb kReplace = Verb::replace_in_list;

struct Case {
  std::optional<std::string> list;  // nullopt: the profile could not be read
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
    // A missing key or empty value reads as the element itself.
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
    // The profile could not be read: only add writes, the element alone.
    {std::nullopt, kAdd, "x", {}, "x", 1},
    {std::nullopt, kRemove, "x", {}, "", 0},
    {std::nullopt, kReplace, "x", "y", "", 0},
};

TEST(RebuildList, Cases) {
  for (const Case& c : kCases) {
    std::optional<std::string_view> list;
    if (c.list) list = *c.list;
    RebuiltList rebuilt = rebuild_list(c.operation, list, c.element, c.data.value_or(""));
    SCOPED_TRACE(c.list.value_or("(none)") + " op " +
                 std::to_string(static_cast<int>(c.operation)) + " " + c.element);
    EXPECT_EQ(rebuilt.count, c.count);
    EXPECT_EQ(rebuilt.value, c.written);
  }
}

TEST(RebuildList, KeepsLongValuesWhole) {
  std::string element(20000, 'e');
  std::string list = "a," + element + ",b";
  RebuiltList rebuilt = rebuild_list(kReplace, list, element, std::string(30000, 'f'));
  EXPECT_EQ(rebuilt.count, 3u);
  EXPECT_EQ(rebuilt.value, "a," + std::string(30000, 'f') + ",b");
}

}  // namespace
}  // namespace quillbox
