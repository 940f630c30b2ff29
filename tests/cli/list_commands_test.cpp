// The list commands end to end: exit status and the profile afterwards.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/native_new_lines.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

struct Case {
  std::vector<std::string> args;      // after the file operand "p.ini"
  std::optional<std::string> before;  // nullopt: no profile
  std::optional<std::string> input;   // standard input
  int status;
  std::optional<std::string> after;  // nullopt: still no profile
};

const Case kCases[] = {
    {{"add_to_list", "S", "k", "yellow"}, "[S]\nk=red,green\n", {}, 1, "[S]\nk=red,green,yellow\n"},
    {{"add_to_list", "S", "k", "x"}, std::nullopt, {}, 1, native_new_lines("[S]\nk=x\n")},
    {{"add_to_list", "S", "k", "RED"}, "[S]\nk=red,,green\n", {}, 1, "[S]\nk=red,green\n"},
    // The list written is empty: the key is written, the status is 0.
    {{"add_to_list", "S", "k", ""}, "[S]\n", {}, 0, "[S]\nk=\n"},
    {{"remove_from_list", "S", "k", "RED"}, "[S]\nk=red,green,red\n", {}, 1, "[S]\nk=green\n"},
    {{"remove_from_list", "S", "k", "red"}, "[S]\nk=red\n", {}, 0, "[S]\nk=red\n"},
    {{"remove_from_list", "S", "k", "blue"}, "[S]\nk=red,,green\n", {}, 1, "[S]\nk=red,green\n"},
    {{"remove_from_list", "S", "k", "red"}, "[S]\nj=red\n", {}, 0, "[S]\nj=red\n"},
    {{"remove_from_list", "S", "k", "-"}, "[S]\nk=-a,b\n", " -a\n", 1, "[S]\nk=b\n"},
    {{"replace_in_list", "S", "k", "red", "pink"},
     "[S]\nk=red,green\n",
     {},
     1,
     "[S]\nk=pink,green\n"},
    {{"replace_in_list", "S", "k", "blue", "pink"},
     "[S]\nk=red,green\n",
     {},
     0,
     "[S]\nk=red,green\n"},
    {{"replace_in_list", "S", "k", "x", "y"}, std::nullopt, {}, 0, std::nullopt},
    {{"replace_in_list", "S", "k", "x", "y"}, "[S]\nj=1\n", {}, 1, "[S]\nj=1\nk=y\n"},
    {{"replace_in_list", "S", "k", "red", ""}, "[S]\nk=red\n", {}, 0, "[S]\nk=\n"},
    {{"add_to_list", "S", "", "x"}, "[S]\nk=a\n", {}, 0, "[S]\nk=a\n"},
};

TEST(ListCommands, Cases) {
  for (const Case& c : kCases) {
    TempDir dir;
    if (c.before) dir.write("p.ini", *c.before);
    std::vector<std::string> args = {c.args[0], "p.ini"};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    Outcome result = launch({.args = args, .input = c.input, .directory = dir.path()});
    SCOPED_TRACE(c.args[0] + " " + c.args[3]);
    EXPECT_EQ(result.status, c.status) << result.err;
    ASSERT_EQ(dir.exists("p.ini"), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(dir.read("p.ini"), *c.after);
    }
  }
}

}  // namespace
}  // namespace quillbox::test
