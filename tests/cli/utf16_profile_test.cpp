// A profile that begins with a UTF-16 byte-order mark is never given lines
// of UTF-8 text, which would leave it in neither encoding: every write
// command gives 0 and leaves it as it was.
#include <gtest/gtest.h>

#include <quillbox/edits.hpp>
#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

using Names = std::vector<std::string>;

// "[S]\nk=v\n" in UTF-16, little-endian and big-endian, each with its mark.
std::string utf16(bool little_endian) {
  std::string text = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : std::string("[S]\nk=v\n")) {
    text += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return text;
}

TEST(Utf16Profile, EveryWriteCommandLeavesItAsItWas) {
  const std::vector<std::string> commands[] = {
      {"write", "p.ini", "S", "k", "new"},     {"write_blind", "p.ini", "T", "k", "new"},
      {"append", "p.ini", "S", "k", "2"},      {"delete", "p.ini", "S", "k"},
      {"delete_section", "p.ini", "S"},        {"clean_up", "p.ini"},
      {"add_to_list", "p.ini", "S", "k", "x"}, {"merge", "p.ini", "source.ini"},
  };
  for (const bool little_endian : {true, false}) {
    const std::string profile = utf16(little_endian);
    for (const std::vector<std::string>& words : commands) {
      SCOPED_TRACE(words[0] + (little_endian ? " (UTF-16LE)" : " (UTF-16BE)"));
      TempDir dir;
      dir.write("p.ini", profile);
      dir.write("source.ini", "[S]\nk=new\n");
      const Outcome got = launch({.args = words, .directory = dir.path()});
      EXPECT_EQ(got.status, 0);
      EXPECT_EQ(dir.read("p.ini"), profile);
      EXPECT_EQ(dir.entries(), (Names{"p.ini", "source.ini"}));
    }
  }
}

TEST(Utf16Profile, ApplyRefusesIt) {
  TempDir dir;
  const std::string profile = utf16(true);
  dir.write("p.ini", profile);
  Edits edits;
  edits.write("S", "k", "new");
  const Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), Error::refused);
  EXPECT_EQ(dir.read("p.ini"), profile);
}

}  // namespace
}  // namespace quillbox::test
