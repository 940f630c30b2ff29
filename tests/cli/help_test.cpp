// The help pages and the program base name, with standard input that is not
// a terminal (all three pages at once).
#include <gtest/gtest.h>

#include "cli/cli_support.h"

namespace quillbox::test {
namespace {

TEST(HelpPages, HaveTheirFixedSizesAndLineWidths) {
  const struct {
    const char* file;
    std::size_t size;
    std::size_t first_width;
    std::size_t width;
    std::size_t lines;
  } pages[] = {
      {"help_page_1.txt", 1871, 76, 77, 24},
      {"help_page_2.txt", 1871, 76, 77, 24},
      {"help_page_3.txt", 1771, 76, 76, 23},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.file);
    const std::string text = fixture(page.file);
    EXPECT_EQ(text.size(), page.size);
    ASSERT_TRUE(text.ends_with('\r'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start, text.size() - 1 - start));
    ASSERT_EQ(lines.size(), page.lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), i == 0 ? page.first_width : page.width) << i;
    }
  }
}

TEST(Help, EveryHelpCommandWritesTheThreePagesToStandardError) {
  const std::vector<std::vector<std::string>> runs = {
      {}, {"help"}, {"HELP"}, {"h"}, {"?"}, {"-?"}, {"/h"}, {"help", "x", "y"},
  };
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args.empty() ? "no arguments" : args.front());
    TempDir dir;
    const Outcome result = run_in(dir, args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, all_help_pages("quillbox"));
    EXPECT_TRUE(dir.entries().empty());
  }
}

TEST(Help, ResponseFileCanAskForHelp) {
  TempDir dir;
  dir.write("cmd", "?\n");
  const Outcome result = run_in(dir, {"@cmd"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, all_help_pages("quillbox"));
}

TEST(ProgramName, IsTheLastPartOfArgv0) {
  const struct {
    std::string argv0;
    std::string base;
  } cases[] = {
      {"C:\\TOOLS\\QB.EXE", "QB.EXE"},
      {"/usr/local/bin/Quill.box", "Quill.box"},
      {"dir\\sub/qb", "sub/qb"},  // the last backslash decides
      {"qb", "qb"},
      {"bin/", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv0);
    TempDir dir;
    const Outcome help = launch({.args = {}, .directory = dir.path(), .argv0 = c.argv0});
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.err, all_help_pages(c.base));
    const Outcome unknown = launch({.args = {"xyz"}, .directory = dir.path(), .argv0 = c.argv0});
    EXPECT_EQ(unknown.err, native_new_lines("\n" + c.base +
                                            " : I don't understand the command 'xyz' "
                                            "...exiting.\nEnter '" +
                                            c.base + "' alone to get help.\n"));
  }
}

// A program started on Windows always has an argv[0].
#ifndef _WIN32
TEST(ProgramName, NoArgumentWordsAtAllShowTheHelp) {
  TempDir dir;
  const Outcome got = launch({.directory = dir.path(),
                              .empty_argument_vector = true,
                              .out = OutputTarget::closed,
                              .err = OutputTarget::discard,
                              .inherit_environment = false});
  ASSERT_GE(got.status, 0) << "ended by signal " << got.signal;
  EXPECT_EQ(got.status, 1);
}
#endif

}  // namespace
}  // namespace quillbox::test
