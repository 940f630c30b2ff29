// The list commands on real profiles: what the file holds afterwards.
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <optional>
#include <string>

#include "support/native_new_lines.h"
#include "support/temp_dir.h"

// The fault comes from the POSIX system-call table.
#ifndef _WIN32
#include "fault_injection.h"
#include "platform/platform.h"
#include "platform/posix/system_calls.h"
#endif

namespace quillbox {
namespace {

using test::TempDir;

struct Case {
  const char* what;
  std::optional<std::string> before;  // nullopt: no profile
  ListOperation operation;
  const char* key;
  const char* element;
  const char* data;
  std::optional<std::string> after;  // nullopt: still no profile
  std::int16_t result;
};

constexpr ListOperation kAdd = ListOperation::add;
constexpr ListOperation kRemove = ListOperation::remove;
constexpr ListOperation kReplace = ListOperation::replace;

const Case kCases[] = {
    {"add an element that is there", "[S]\nk=red,green,blue\n", kAdd, "k", "GREEN", nullptr,
     "[S]\nk=red,green,blue\n", 3},
    {"add drops empty runs", "[S]\nk=, ,red,,green,\n", kAdd, "k", "blue", nullptr,
     "[S]\nk= ,red,green,blue\n", 4},
    {"remove every equal element", "[S]\nk=red,green,red\n", kRemove, "k", "RED", nullptr,
     "[S]\nk=green\n", 1},
    {"remove the last element writes nothing", "[S]\n k = x\nk=red\n", kRemove, "k", "red", nullptr,
     "[S]\n k = x\nk=red\n", 0},
    {"remove from separators only", "[S]\nk=,,,\n", kRemove, "k", "x", nullptr, "[S]\nk=,,,\n", 0},
    {"replace in a key that is missing", "[S]\na=1\n", kReplace, "k", "x", "y", "[S]\na=1\nk=y\n",
     1},
    {"replace in an empty value", "[S]\nk=\n", kReplace, "k", "x", "y", "[S]\nk=y\n", 1},
    {"replace with no equal element", "[S]\nk=a,b\n", kReplace, "k", "x", "y", "[S]\nk=a,b\n", 0},
    {"add to a missing key", "[S]\na=1\n\n[T]\n", kAdd, "k", "x", nullptr, "[S]\na=1\nk=x\n\n[T]\n",
     1},
    {"add after a named element", "[S]\nk=a,b,c\n", kAdd, "k", "x", "B", "[S]\nk=a,b,x,c\n", 4},
    {"add creates a missing profile", std::nullopt, kAdd, "k", "x", nullptr,
     test::native_new_lines("[S]\nk=x\n"), 1},
    {"remove from a missing profile", std::nullopt, kRemove, "k", "x", nullptr, std::nullopt, 0},
    {"replace in a missing profile", std::nullopt, kReplace, "k", "x", "y", std::nullopt, 0},
    {"an empty key touches nothing", "[S]\nk=a\n", kAdd, "", "x", nullptr, "[S]\nk=a\n", 0},
    {"an empty key on a missing profile", std::nullopt, kAdd, "", "x", nullptr, std::nullopt, 0},
    {"the key of the first section only", "[S]\nk=a\n[S]\nk=b\n", kAdd, "k", "c", nullptr,
     "[S]\nk=a,c\n[S]\nk=b\n", 2},
    {"an empty value written gives 0", "[S]\nk=a\n", kReplace, "k", "A", "", "[S]\nk=\n", 0},
};

TEST(EditProfileList, Cases) {
  for (const Case& c : kCases) {
    TempDir dir;
    if (c.before) dir.write("p.ini", *c.before);
    std::string file = dir.file("p.ini");
    std::int16_t result =
        edit_profile_list(c.operation, file.c_str(), "S", c.key, c.element, c.data);
    EXPECT_EQ(result, c.result) << c.what;
    ASSERT_EQ(dir.exists("p.ini"), c.after.has_value()) << c.what;
    if (c.after) {
      EXPECT_EQ(dir.read("p.ini"), *c.after) << c.what;
    }
  }
}

TEST(EditProfileList, EmptySectionTouchesNothing) {
  TempDir dir;
  dir.write("p.ini", "[S]\nk=a\n");
  std::string file = dir.file("p.ini");
  EXPECT_EQ(add_to_profile_list(file.c_str(), "", "k", "x", nullptr), 0);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=a\n");
}

TEST(EditProfileList, ThinEntriesPassTheirOperation) {
  TempDir dir;
  dir.write("p.ini", "[S]\nk=a,b\n");
  std::string file = dir.file("p.ini");
  EXPECT_EQ(add_to_profile_list(file.c_str(), "S", "k", "c", "a"), 3);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=a,c,b\n");
  EXPECT_EQ(replace_in_profile_list(file.c_str(), "S", "k", "C", "d"), 3);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=a,d,b\n");
  EXPECT_EQ(remove_from_profile_list(file.c_str(), "S", "k", "A"), 2);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=d,b\n");
}

TEST(EditProfileList, ReadsAndWritesLongListsWhole) {
  TempDir dir;
  std::string first(12000, 'a'), second(9000, 'b');
  dir.write("p.ini", "[S]\nk=" + first + "," + second + "\n");
  std::string file = dir.file("p.ini");
  EXPECT_EQ(add_to_profile_list(file.c_str(), "S", "k", "c", nullptr), 3);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=" + first + "," + second + ",c\n");
  EXPECT_EQ(remove_from_profile_list(file.c_str(), "S", "k", first.c_str()), 2);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=" + second + ",c\n");
}

TEST(EditProfileList, ValueWithANulByteIsNotCutShort) {
  using namespace std::string_literals;
  TempDir dir;
  dir.write("p.ini", "[S]\nk=a\0b,c\n"s);
  std::string file = dir.file("p.ini");
  EXPECT_EQ(add_to_profile_list(file.c_str(), "S", "k", "d", nullptr), 0);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=a\0b,c\n"s);
}

#ifndef _WIN32
TEST(EditProfileList, FailedWriteGivesZeroAndKeepsTheProfile) {
  TempDir dir;
  dir.write("p.ini", "[S]\nk=a\n");
  std::string file = dir.file("p.ini");
  std::int16_t result;
  {
    test::SystemCallsRestored restored;
    platform::calls().renameat = [](int, const char*, int, const char*) { return -1; };
    result = add_to_profile_list(file.c_str(), "S", "k", "b", nullptr);
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=a\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
}
#endif

}  // namespace
}  // namespace quillbox
