// Line ends of profiles on Windows: profiles that show no line end yet
// take CR LF, others keep their own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

TEST(WindowsLineEnds, ProfilesWithoutALineEndTakeCrLfOthersKeepTheirs) {
  const struct {
    const char* what;
    std::optional<std::string> before;  // nullopt: no profile yet
    std::string after;
  } cases[] = {
      {"a new profile", std::nullopt, "[S]\r\nk=v\r\n"},
      {"an empty profile", "", "\r\n[S]\r\nk=v\r\n"},
      {"one line without its end", "[S]", "[S]\r\nk=v\r\n"},
      {"LF", "[S]\nk=1\n[T]\n", "[S]\nk=v\n[T]\n"},
      {"LF, a new section", "[T]\nx=1\n", "[T]\nx=1\n\n[S]\nk=v\n"},
      {"CR LF", "[S]\r\nk=1\r\n", "[S]\r\nk=v\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.before) dir.write("p.ini", *c.before);
    const Outcome result =
        launch({.args = {"write", "p.ini", "S", "k", "v"}, .directory = dir.path()});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(dir.read("p.ini"), c.after);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
  }
}

}  // namespace
}  // namespace quillbox::test
