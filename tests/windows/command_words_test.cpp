// Command-line words on Windows: they reach the program as UTF-16 and are
// taken as they were typed, whatever they hold (non-ASCII text, blanks,
// quotes, backslashes, "*" and "?"); file names are any length.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

// A value written and read back through the program arrives as it was.
TEST(WindowsCommandWords, ValuesArriveAsTyped) {
  const std::string values[] = {
      "two words",
      "\"quoted\" and \"half",
      "C:\\Program Files\\",
      "\\\\server\\share\\\\",
      "a\\\"b\\\\\"c",
      "*.ini",
      "?",
      "*",
      "caf\xC3\xA9 \xE5\x80\xBC \xE2\x9C\x93 \xF0\x9F\x98\x80",  // é, 值, ✓ and an emoji
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    TempDir dir;
    dir.write("a.ini", "");
    const Outcome written =
        launch({.args = {"write", "p.ini", "S", "k", value}, .directory = dir.path()});
    EXPECT_EQ(written.status, 1) << written.err;
    EXPECT_EQ(dir.read("p.ini"), "[S]\r\nk=" + value + "\r\n");
    const Outcome read = launch({.args = {"read", "p.ini", "S", "k"}, .directory = dir.path()});
    EXPECT_EQ(read.out, value + "\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.ini", "p.ini"}));
  }
}

// "*" and "?" are never expanded to the names of files, in any operand.
TEST(WindowsCommandWords, WildcardsAreOrdinaryCharacters) {
  TempDir dir;
  dir.write("a.ini", "[S]\r\n*=star\r\n?=mark\r\n");
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"read", "a.ini", "S", "*"}, "star\r\n"}, {{"read", "a.ini", "S", "?"}, "mark\r\n"},
      {{"read", "*.ini", "S", "*"}, "\r\n"},     {{"read", "?.ini", "S", "*"}, "\r\n"},
      {{"read_section", "*", "S"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    EXPECT_EQ(launch({.args = c.args, .directory = dir.path()}).out, c.out);
  }
}

TEST(WindowsCommandWords, NonAsciiFileSectionAndKey) {
  const std::string folder = "Verzeichnis \xC3\xA4";  // ä
  const std::string file =
      "Pr\xC3\xBC"
      "fung \xE6\x97\xA5\xE6\x9C\xAC.ini";  // ü, 日本
  const std::string section =
      "Gr\xC3\xB6\xC3\x9F"
      "e";                                                     // ö, ß
  const std::string key = "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87";  // ключ
  TempDir dir;
  ASSERT_TRUE(CreateDirectoryW(long_path(dir.file(folder)).c_str(), nullptr));
  const std::string place = dir.file(folder);
  const Outcome written = launch({.args = {"write", file, section, key, "1"}, .directory = place});
  EXPECT_EQ(written.status, 1) << written.err;
  EXPECT_EQ(dir.read(folder + "/" + file), "[" + section + "]\r\n" + key + "=1\r\n");
  const Outcome read =
      launch({.args = {"read", place + "/" + file, section, key}, .directory = dir.path()});
  EXPECT_EQ(read.out, "1\r\n");
  const Outcome listed = launch({.args = {"read", file, section, ""}, .directory = place});
  EXPECT_EQ(listed.out, key + "\r\n");
}

TEST(WindowsCommandWords, PathsLongerThan260Characters) {
  TempDir dir;
  std::string folder;
  for (int level = 0; level < 6; ++level) {
    folder += (level == 0 ? "" : "/") + std::string(50, static_cast<char>('a' + level));
    ASSERT_TRUE(CreateDirectoryW(long_path(dir.file(folder)).c_str(), nullptr));
  }
  ASSERT_GT(dir.file(folder).size(), 300u);
  // An absolute path, and one relative to the working directory.
  const struct {
    std::string word;
    std::string name;
  } cases[] = {
      {dir.file(folder + "/absolute.ini"), folder + "/absolute.ini"},
      {folder + "/relative.ini", folder + "/relative.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const Outcome written =
        launch({.args = {"write", c.word, "S", "k", "v"}, .directory = dir.path()});
    EXPECT_EQ(written.status, 1) << written.err;
    EXPECT_EQ(dir.read(c.name), "[S]\r\nk=v\r\n");
    const Outcome read = launch({.args = {"read", c.word, "S", "k"}, .directory = dir.path()});
    EXPECT_EQ(read.out, "v\r\n");
    const Outcome removed =
        launch({.args = {"delete_section", c.word, "S"}, .directory = dir.path()});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(dir.read(c.name), "");
    EXPECT_TRUE(dir.exists(c.name));
  }
}

// A word with an unpaired surrogate, which UTF-8 cannot carry, is refused
// as a file name, a section, a key, a value or a list element: status 0,
// nothing written. With U+FFFD in the surrogate's place it would name
// another file, key or value, and those are there to be found.
TEST(WindowsCommandWords, WordsWithAnUnpairedSurrogateAreRefused) {
  const std::string lone = "\xED\xA0\x80";      // U+D800 alone (see wide_word)
  const std::string replaced = "\xEF\xBF\xBD";  // U+FFFD
  const std::string profile = "[S]\r\nk=1\r\nk" + replaced + "=found\r\nlist=a\r\n";
  const std::string other = "[S]\r\nk=other\r\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"read", "b" + lone + ".ini", "S", "k"}, "\r\n"},
      {{"read", "a.ini", "S", "k" + lone}, "\r\n"},
      {{"read", "a.ini", "S" + lone, "k"}, "\r\n"},
      {{"read", "b" + lone + ".ini", "S"}, ""},
      {{"write", "b" + lone + ".ini", "S", "k", "v"}, ""},
      {{"write", "c" + lone + ".ini", "S", "k", "v"}, ""},
      {{"write", "a.ini", "S", "k" + lone, "v"}, ""},
      {{"write", "a.ini", "S" + lone, "k", "v"}, ""},
      {{"write", "a.ini", "S", "k", "v" + lone}, ""},
      {{"write", "a.ini", "S", "k", "-" + lone}, ""},
      {{"add_to_list", "a.ini", "S", "list", "x" + lone}, ""},
      {{"delete_section", "a.ini", "S" + lone}, ""},
      {{"merge", "a.ini", "b" + lone + ".ini"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
    TempDir dir;
    dir.write("a.ini", profile);
    dir.write("b" + replaced + ".ini", other);
    const Outcome outcome = launch({.args = c.args, .input = "v", .directory = dir.path()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.ini", "b" + replaced + ".ini"}));
    EXPECT_EQ(dir.read("a.ini"), profile);
    EXPECT_EQ(dir.read("b" + replaced + ".ini"), other);
  }
}

// Such a word where the command takes no operand is ignored, as any word
// there is.
TEST(WindowsCommandWords, AnUnpairedSurrogateInAnOperandNotTakenIsIgnored) {
  const std::string lone = "\xED\xA0\x80";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string profile;
  } cases[] = {
      {{"delete", "a.ini", "S", "k", "v" + lone}, 0, "[S]\r\nj=2\r\n"},
      {{"write", "a.ini", "S", "k", "v", lone}, 1, "[S]\r\nk=v\r\nj=2\r\n"},
      {{"delete_section", "a.ini", "S", lone}, 0, ""},
      {{"read", "a.ini", "S", "k", lone}, 1, "[S]\r\nk=1\r\nj=2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TempDir dir;
    dir.write("a.ini", "[S]\r\nk=1\r\nj=2\r\n");
    const Outcome outcome = launch({.args = c.args, .directory = dir.path()});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(dir.read("a.ini"), c.profile);
  }
}

// A response file named by such a word is not opened: another file would be.
TEST(WindowsCommandWords, AResponseFileNamedWithAnUnpairedSurrogateIsNotOpened) {
  TempDir dir;
  dir.write("r\xEF\xBF\xBD", "write\r\na.ini\r\nS\r\nk\r\nv\r\n");
  const Outcome outcome = launch({.args = {"@r\xED\xA0\x80"}, .directory = dir.path()});
  EXPECT_EQ(outcome.status, 5);
  EXPECT_NE(outcome.err.find("couldn't open the response file"), std::string::npos) << outcome.err;
  EXPECT_FALSE(dir.exists("a.ini"));
}

}  // namespace
}  // namespace quillbox::test
