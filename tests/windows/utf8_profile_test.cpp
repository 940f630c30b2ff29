// A UTF-8 profile without a byte-order mark on Windows, where a profile
// that is not UTF-8 throughout reads as ANSI: a text that is not UTF-8 (a
// byte beyond ASCII that begins no character, a surrogate's three-byte
// form) is refused as a text the encoding cannot hold, whatever brings it
// (standard input, a response file, a merge source, the C++ interface), so
// that the lines nobody touched never read as other characters.
#include <gtest/gtest.h>
#include <windows.h>

#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>
#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/utf16_stored.h"

namespace quillbox::test {
namespace {

const std::string kGroesse =
    "Gr\xC3\xB6\xC3\x9F"
    "e";  // Größe
const std::string kProfile = "[S]\r\nm=" + kGroesse + "\r\n";
const std::string kRefused =
    "\r\nquillbox : cannot write to 'u.ini': a text that the profile's encoding cannot hold\r\n";
// A lone surrogate, U+D800, in its three-byte form.
const std::string kSurrogate = "\xED\xA0\x80";

class WindowsUtf8Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() == CP_UTF8) GTEST_SKIP() << "the system has no ANSI code page";
  }
  TempDir dir;
};

TEST_F(WindowsUtf8Profile, TextsThatAreNotUtf8AreRefusedAndTheProfileStaysUtf8) {
  const std::string response = "write\r\nu.ini\r\nS\r\nk\r\nx" + kSurrogate + "\r\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
  } cases[] = {
      {"a byte from standard input", {"write", "u.ini", "S", "k", "-"}, "caf\xE9"},
      {"a new key from standard input", {"write", "u.ini", "T", "k", "-"}, "\xE9"},
      {"a list element from standard input", {"add_to_list", "u.ini", "S", "m", "-"}, "\xFF"},
      {"a cut character from standard input", {"write", "u.ini", "S", "k", "-"}, "caf\xC3"},
      {"a surrogate from standard input", {"write", "u.ini", "S", "k", "-"}, kSurrogate},
      {"a UTF-16 response file", {"@utf16.cmd"}, ""},
      {"a UTF-8 response file with its mark", {"@utf8.cmd"}, ""},
      {"a merge from UTF-16", {"merge", "u.ini", "source.ini"}, ""},
  };
  dir.write("utf16.cmd", utf16_stored(response, Utf16Order::little_endian));
  dir.write("utf8.cmd", "\xEF\xBB\xBFwrite\r\nu.ini\r\nS\r\nk\r\ncaf\xE9\r\n");
  dir.write("source.ini",
            utf16_stored("[S]\r\nk=a" + kSurrogate + "\r\n", Utf16Order::little_endian));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("u.ini", kProfile);
    const Outcome run = launch({.args = c.args, .input = c.input, .directory = dir.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, kRefused);
    EXPECT_EQ(dir.read("u.ini"), kProfile);
    EXPECT_EQ(launch({.args = {"read", "u.ini", "S", "m"}, .directory = dir.path()}).out,
              kGroesse + "\r\n");
  }
}

TEST_F(WindowsUtf8Profile, NoProfileIsCreatedWithThem) {
  const Outcome run = launch(
      {.args = {"write", "new.ini", "S", "k", "-"}, .input = "caf\xE9", .directory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "\r\nquillbox : cannot write to 'new.ini': a text that the profile's encoding "
            "cannot hold\r\n");
  EXPECT_FALSE(dir.exists("new.ini"));
}

TEST_F(WindowsUtf8Profile, BatchesAndTextsInMemoryRefuseThemToo) {
  dir.write("u.ini", kProfile);
  Edits edits;
  edits.write("S", "k", "1").write("S", "j", "caf\xE9");
  const Result<Applied> applied = apply(FileName::from_utf8(dir.file("u.ini")).path(), edits);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), Error::refused);
  EXPECT_EQ(dir.read("u.ini"), kProfile);
  const Result<Edited> edited = edit_text(kProfile, edits);
  ASSERT_FALSE(edited);
  EXPECT_EQ(edited.error(), Error::refused);
}

// Where nothing decides by the bytes, they go in as they are: a UTF-8
// profile with its mark, and a UTF-16 one, which holds a lone surrogate.
TEST_F(WindowsUtf8Profile, AProfileThatIsUtf8ByItsMarkOrUtf16TakesWhatItCanHold) {
  dir.write("marked.ini", "\xEF\xBB\xBF" + kProfile);
  EXPECT_EQ(launch({.args = {"write", "marked.ini", "S", "k", "-"},
                    .input = "caf\xE9",
                    .directory = dir.path()})
                .status,
            1);
  EXPECT_EQ(dir.read("marked.ini"), "\xEF\xBB\xBF" + kProfile + "k=caf\xE9\r\n");
  const std::string utf16 = utf16_stored(kProfile, Utf16Order::little_endian);
  dir.write("utf16.ini", utf16);
  EXPECT_EQ(launch({.args = {"write", "utf16.ini", "S", "k", "-"},
                    .input = "a" + kSurrogate,
                    .directory = dir.path()})
                .status,
            1);
  EXPECT_EQ(dir.read("utf16.ini"),
            utf16_stored(kProfile + "k=a" + kSurrogate + "\r\n", Utf16Order::little_endian));
}

}  // namespace
}  // namespace quillbox::test
