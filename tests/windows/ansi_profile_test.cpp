// Profiles in the ANSI code page (a file without a byte-order mark that is
// not UTF-8): names and values typed on the command line match and are
// written in the code page, values come out as UTF-8, every other byte of
// the file stays, and a text that the code page cannot hold is refused.
// The texts are those of code page 1252, Wine's and western Windows'.
#include <gtest/gtest.h>
#include <windows.h>

#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>
#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

// "[Maße]", "Größe=1", "Name=Grün", and a comment with bytes that 1252
// lacks (81, 8D) or holds beyond Latin-1 (80: the euro sign).
const std::string kProfile =
    "[Ma\xDF"
    "e]\r\n"
    "Gr\xF6\xDF"
    "e=1\r\n"
    "Name=Gr\xFC"
    "n\r\n"
    "; \x80 \x81 \x8D\r\n";
const std::string kSection =
    "Ma\xC3\x9F"
    "e";  // Maße in UTF-8
const std::string kKey =
    "Gr\xC3\xB6\xC3\x9F"
    "e";  // Größe

class AnsiProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
    dir.write("p.ini", kProfile);
  }
  Outcome run(std::vector<std::string> args) {
    return launch({.args = std::move(args), .directory = dir.path()});
  }
  std::string with(std::string_view from, std::string_view to) const {
    std::string text = kProfile;
    text.replace(text.find(from), from.size(), to);
    return text;
  }
  TempDir dir;
};

TEST_F(AnsiProfile, NamesTypedInUtf8MatchAndValuesComeOutInUtf8) {
  EXPECT_EQ(run({"read", "p.ini", kSection, kKey}).out, "1\r\n");
  EXPECT_EQ(run({"read", "p.ini", kSection, "Name"}).out, "Gr\xC3\xBCn\r\n");
  EXPECT_EQ(run({"read_section", "p.ini", kSection}).out, kKey + "=1\r\nName=Gr\xC3\xBCn\r\n");
  EXPECT_EQ(dir.read("p.ini"), kProfile);
}

TEST_F(AnsiProfile, ValuesAreWrittenInTheCodePage) {
  const struct {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"write", "p.ini", kSection, kKey, "2"}, with("=1", "=2")},
      {{"write", "p.ini", kSection, "Name", "Bl\xC3\xA4 \xE2\x82\xAC"},
       with("Gr\xFCn", "Bl\xE4 \x80")},
      {{"write", "p.ini", "\xC3\x9C", "k", "v"}, kProfile + "\r\n[\xDC]\r\nk=v\r\n"},
      {{"append", "p.ini", kSection, kKey, "\xC3\xB6"}, with("=1", "=1\xF6")},
      {{"clean_up", "p.ini"}, with("; \x80 \x81 \x8D\r\n", "")},
      {{"delete", "p.ini", kSection, "Name"}, with("Name=Gr\xFCn\r\n", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    dir.write("p.ini", kProfile);
    run(c.args);
    EXPECT_EQ(dir.read("p.ini"), c.expected);
  }
}

TEST_F(AnsiProfile, TextTheCodePageCannotHoldIsRefused) {
  const std::vector<std::string> commands[] = {
      {"write", "p.ini", kSection, kKey, "\xE4\xB8\xAD"},  // 中
      {"write", "p.ini", kSection, "\xE4\xB8\xAD", "1"},
      {"write", "p.ini", "\xE4\xB8\xAD", "k", "1"},
      {"write", "p.ini", kSection, kKey, "\xC5\x81"},  // Ł, whose look-alike L is no stand-in
      {"add_to_list", "p.ini", kSection, "Name", "\xF0\x9F\x98\x80"},
      {"merge", "p.ini", "utf8.ini"},
  };
  dir.write("utf8.ini", "[S]\r\nk=\xE4\xB8\xAD\r\n");
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[2] + " " + args.back());
    EXPECT_EQ(run(args).status, 0);
    EXPECT_EQ(dir.read("p.ini"), kProfile);
  }
  // A batch is refused as the edit would be alone, even when a later edit
  // takes the text out again.
  const Edits batches[] = {
      Edits().write(kSection, kKey, "2").write(kSection, "Name", "\xE4\xB8\xAD"),
      Edits().append(kSection, kKey, "\xE4\xB8\xAD").write(kSection, kKey, "2"),
      Edits().write("\xC5\x81", "k", "1").remove_section("\xC5\x81"),
  };
  for (const Edits& edits : batches) {
    Result<Applied> applied = apply(FileName::from_utf8(dir.file("p.ini")).path(), edits);
    EXPECT_TRUE(!applied && applied.error() == Error::refused);
    EXPECT_EQ(dir.read("p.ini"), kProfile);
    Result<Edited> edited = edit_text(kProfile, edits);
    EXPECT_TRUE(!edited && edited.error() == Error::refused);
  }
}

// A response file in the code page gives its words in UTF-8, which match
// in a UTF-8 profile.
TEST_F(AnsiProfile, ResponseFileInTheCodePage) {
  dir.write("utf8.ini", "[" + kSection + "]\r\n" + kKey + "=8\r\n");
  dir.write("cmd",
            "read\r\nutf8.ini\r\nMa\xDF"
            "e\r\nGr\xF6\xDF"
            "e\r\n");
  const Outcome got = run({"@cmd"});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "8\r\n");
}

// A file that is UTF-8 throughout stays UTF-8; one that is not is ANSI
// however late the first byte that tells; a merge carries values between
// the two as text.
TEST_F(AnsiProfile, OnlyAFileThatIsNotUtf8IsAnsi) {
  dir.write("utf8.ini", "[S]\r\nk=\xC3\xA4\r\n");
  run({"write", "utf8.ini", "S", "k", "\xC3\xB6"});
  EXPECT_EQ(dir.read("utf8.ini"), "[S]\r\nk=\xC3\xB6\r\n");
  const std::string late = "[S]\r\nk=v\r\n" + std::string(300 * 1024, ';') + "\r\nx=\xE4\r\n";
  dir.write("late.ini", late);
  run({"write", "late.ini", "S", "k", "\xC3\xB6"});
  std::string expected = late;
  expected.replace(expected.find("k=v"), 3, "k=\xF6");
  EXPECT_EQ(dir.read("late.ini"), expected);
  EXPECT_EQ(run({"read", "late.ini", "S", "x"}).out, "\xC3\xA4\r\n");
  // What follows a Ctrl-Z is no text, and does not tell either.
  const std::string ended = "[S]\r\nk=\xC3\xA4\r\n" + std::string(300 * 1024, ';') + "\r\n\x1a\xE4";
  dir.write("ended.ini", ended);
  run({"write", "ended.ini", "S", "k", "\xC3\xB6"});
  EXPECT_EQ(dir.read("ended.ini"), "[S]\r\nk=\xC3\xB6\r\n" + std::string(300 * 1024, ';') + "\r\n");
  EXPECT_EQ(run({"merge", "utf8.ini", "p.ini"}).status, 1);
  EXPECT_EQ(dir.read("utf8.ini"), "[S]\r\nk=\xC3\xB6\r\n\r\n[" + kSection + "]\r\n" + kKey +
                                      "=1\r\nName=Gr\xC3\xBCn\r\n");
}

}  // namespace
}  // namespace quillbox::test
