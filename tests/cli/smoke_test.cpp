// The built program on the bundled example profile (examples/app.ini): a
// read, a write, a missing key and the two front-end errors each end with
// the status and output they must, and only the write changes the profile,
// by exactly its line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/native_new_lines.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

std::string example_profile() {
  std::ifstream stream(std::string(QUILLBOX_EXAMPLES) + "/app.ini", std::ios::binary);
  std::ostringstream contents;
  contents << stream.rdbuf();
  return contents.str();
}

TEST(Smoke, TheBundledExampleAnswersEachKindOfCommand) {
  const std::string original = example_profile();
  const std::size_t width = original.find("\nWidth=800\n");
  ASSERT_NE(width, std::string::npos) << "examples/app.ini has no Width=800 line";
  const std::string written = original.substr(0, width) + "\nWidth=1024\n" +
                              original.substr(width + std::string("\nWidth=800\n").size());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
    const std::string& profile;
  };
  const Case cases[] = {
      {{"read", "app.ini", "Window", "Title"}, 1, "Quillbox demo\n", "", original},
      {{"write", "app.ini", "Window", "Width", "1024"}, 1, "", "", written},
      {{"read", "app.ini", "Window", "Depth"}, 0, "\n", "", original},
      {{"frobnicate", "app.ini"},
       3,
       "",
       "\nquillbox : I don't understand the command 'frobnicate' ...exiting.\n"
       "Enter 'quillbox' alone to get help.\n",
       original},
      {{"write", "app.ini", "Window", "Width"},
       4,
       "",
       "\nquillbox : The command 'write' needs more arguments than what's supplied...\n"
       "Enter quillbox' alone to get help.\n",
       original},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& arg : c.args) words += "[" + arg + "]";
    SCOPED_TRACE(words);
    TempDir dir;
    dir.write("app.ini", original);
    const Outcome got = launch({.args = c.args, .directory = dir.path()});
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.out, native_new_lines(c.out));
    EXPECT_EQ(got.err, native_new_lines(c.err));
    EXPECT_EQ(dir.read("app.ini"), c.profile);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"app.ini"});
  }
}

}  // namespace
}  // namespace quillbox::test
