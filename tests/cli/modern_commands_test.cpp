// The commands that read options, through the built program: every command
// and status, what each prints and what it leaves in the profile.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/modern_cases.h"
#include "support/file_identity.h"

namespace quillbox::test {
namespace {

TEST(ModernCommands, EveryCommandAndStatus) {
  for (const Case& c : kCases) {
    std::string words;
    for (const std::string& word : c.args) words += " [" + word + "]";
    SCOPED_TRACE(words);
    TempDir dir;
    dir.write("p.ini", kProfile);
    age(dir.file("p.ini"));
    const std::string before = identity_of(dir.file("p.ini"));
    const Outcome run = run_in(dir, c.args, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, expected_out(c));
    // Statuses from 2 on write one line to standard error; 0 and 1 nothing.
    if (c.status >= 2) {
      EXPECT_TRUE(std::regex_match(run.err, std::regex("quillbox : [^\r\n]+\r?\n"))) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(dir.read("p.ini"), c.after.value_or(kProfile));
    if (!c.after) {
      EXPECT_EQ(identity_of(dir.file("p.ini")), before);
    }
    EXPECT_FALSE(dir.exists("missing.ini"));
  }
}

TEST(ModernCommands, HelpOfEachCommandGoesToStandardOutput) {
  for (const char* command : {"get", "set", "add", "unset", "comment", "uncomment", "apply"}) {
    TempDir dir;
    const Outcome run = run_in(dir, {command, "--help"});
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_TRUE(run.out.starts_with(std::string("usage: quillbox ") + command + " [OPTIONS] FILE"))
        << run.out;
    EXPECT_EQ(run.err, "");
  }
}

// A response file gives a modern command every word it holds.
TEST(ModernCommands, AResponseFileGivesEveryWord) {
  TempDir dir;
  dir.write("p.ini", kProfile);
  dir.write("r.txt", "set\n; a comment line\n--diff\n-n\n--\np.ini\nPHP\nmemory_limit\n1G\n");
  const Outcome run = run_in(dir, {"@r.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.find("+memory_limit = 1G\n") != std::string::npos) << run.out;
  EXPECT_EQ(dir.read("p.ini"), kProfile);
}

// A new file holds the section and the key, with the system's line ends
// (which the diff's lines show as they are); --dry-run on a missing file
// makes none.
TEST(ModernCommands, SetCreatesAMissingFile) {
  TempDir dir;
  EXPECT_EQ(run_in(dir, {"set", "-n", "--diff", "new.ini", "S", "k", "v"}).out,
            "--- new.ini\n+++ new.ini\n@@ -0,0 +1,2 @@\n+" + native_new_lines("[S]\n") + "+" +
                native_new_lines("k = v\n"));
  EXPECT_FALSE(dir.exists("new.ini"));
  EXPECT_EQ(run_in(dir, {"set", "new.ini", "S", "k", "v"}).status, 0);
  EXPECT_EQ(dir.read("new.ini"), native_new_lines("[S]\nk = v\n"));
}

}  // namespace
}  // namespace quillbox::test
