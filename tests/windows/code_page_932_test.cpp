// Profiles in code page 932, Shift-JIS as Windows has it, whose two-byte
// characters may hold the bytes of "[", "]" or a letter in their second
// byte, and which holds some characters in two forms, of which it writes
// only one (87 90 beside 81 E0 for U+2252, the rows ED and EE beside FA to
// FC): every character reads as itself, and lines that an edit leaves
// alone, or keeps in part, keep their bytes. Run in a Wine whose ANSI code
// page is 932 (tests/windows/CMakeLists.txt); skipped elsewhere.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <quillbox/edits.hpp>
#include <quillbox/reading.hpp>
#include <string>
#include <vector>

#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

constexpr UINT kCodePage = 932;

// The UTF-8 of the bytes as a character of the code page; empty when they
// are none.
std::string character_of(const std::string& bytes) {
  wchar_t wide[4];
  int count = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                  static_cast<int>(bytes.size()), wide, 4);
  return count > 0 ? utf8_text(std::wstring_view(wide, static_cast<std::size_t>(count))) : "";
}

// Does the code page write the character of the bytes in just those bytes?
bool own_form(const std::string& bytes) {
  std::wstring wide = wide_text(character_of(bytes));
  char back[8];
  BOOL defaulted = FALSE;
  int size =
      WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                          static_cast<int>(wide.size()), back, sizeof back, nullptr, &defaulted);
  return !defaulted && std::string(back, static_cast<std::size_t>(std::max(size, 0))) == bytes;
}

std::string hex(unsigned byte) {
  const char* digits = "0123456789ABCDEF";
  return {digits[byte >> 4], digits[byte & 15]};
}

// The key of the line of a lead byte's characters.
std::string key_of(unsigned lead) {
  std::string key = "k";
  key += hex(lead);
  return key;
}

// Every character of two bytes: one key line for each lead byte, "k<lead>="
// and every character it leads, one after another, and what that value
// reads as.
struct Pairs {
  std::string lines;                                        // CR LF ended
  std::vector<std::pair<std::string, std::string>> values;  // key, value in UTF-8
  std::size_t second_forms = 0;
  std::string characters;  // every character, one after another
  std::string text;        // what they read as
};

Pairs every_pair() {
  Pairs pairs;
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    if (!IsDBCSLeadByteEx(kCodePage, static_cast<BYTE>(lead))) continue;
    std::string stored;
    std::string text;
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      std::string bytes = {static_cast<char>(lead), static_cast<char>(trail)};
      std::string character = character_of(bytes);
      if (character.empty()) continue;
      stored += bytes;
      text += character;
      if (!own_form(bytes)) ++pairs.second_forms;
    }
    if (stored.empty()) continue;  // a lead byte of no character
    pairs.lines.append(key_of(lead)).append("=").append(stored).append("\r\n");
    pairs.values.emplace_back(key_of(lead), text);
    pairs.characters += stored;
    pairs.text += text;
  }
  return pairs;
}

const std::string kNearlyEqual = "\xE2\x89\x92";  // U+2252 in UTF-8
const std::string kSecond = "\x87\x90";           // its second form
const std::string kOwn = "\x81\xE0";              // the code page's own

class CodePage932 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != kCodePage) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  }
  Outcome run(std::vector<std::string> args) {
    return launch({.args = std::move(args), .directory = dir.path()});
  }
  TempDir dir;
};

TEST_F(CodePage932, EveryCharacterReadsAsItself) {
  const Pairs pairs = every_pair();
  EXPECT_GT(pairs.second_forms, 300u);  // the code page's second forms are among them
  const std::string text = "[S]\r\n" + pairs.lines;
  dir.write("p.ini", text);
  Result<Profile> parsed = Profile::parse(text);
  ASSERT_TRUE(parsed.has_value());
  for (const auto& [key, value] : pairs.values) {
    SCOPED_TRACE(key);
    EXPECT_EQ(parsed->value("S", key), value);
    Result<std::optional<std::string>> read = quillbox::value(dir.file("p.ini"), "S", key);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, value);
  }
  // The row of 87 holds second forms; through the program too.
  auto row = std::find_if(pairs.values.begin(), pairs.values.end(),
                          [](const auto& pair) { return pair.first == "k87"; });
  ASSERT_NE(row, pairs.values.end());
  EXPECT_EQ(run({"read", "p.ini", "S", "k87"}).out, row->second + "\r\n");
}

// A second byte that is the byte of "]" or of a letter belongs to its
// character: it neither closes a section name nor matches a letter.
TEST_F(CodePage932, SecondBytesBelongToTheirCharacters) {
  std::string text;
  std::vector<std::string> names;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    std::string bytes = {static_cast<char>(lead), ']'};
    if (!IsDBCSLeadByteEx(kCodePage, static_cast<BYTE>(lead)) || character_of(bytes).empty()) {
      continue;
    }
    text.append("[A").append(bytes).append("B]\r\nk=").append(hex(lead)).append("\r\n");
    names.push_back(std::string("A").append(character_of(bytes)).append("B"));
  }
  text +=
      "[\x83"
      "A]\r\nk=katakana a\r\n";  // ア, whose second byte is that of "A"
  dir.write("p.ini", text);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Outcome got = run({"read", "p.ini", name, "k"});
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out.size(), 4u);  // two hex digits and CR LF
  }
  EXPECT_EQ(run({"read", "p.ini", "\xE3\x82\xA2", "k"}).out, "katakana a\r\n");
  EXPECT_EQ(run({"read", "p.ini", "\xE3\x83\x81", "k"}).status, 0);  // チ, 83 60 here
}

// Lines that no edit changes keep every byte: the characters' second forms,
// and bytes that make no character (A0, a lead byte without its second).
TEST_F(CodePage932, LinesNoEditChangesKeepTheirBytes) {
  const Pairs pairs = every_pair();
  const std::string profile = "[S]\r\n" + pairs.lines + "odd=\xA0 \x81 \xFD\r\n[T]\r\nt=1\r\n";
  dir.write("source.ini", "[T]\r\nu=2\r\n");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string from;
    std::string to;
  } cases[] = {
      {{"write", "p.ini", "T", "t", "2"}, 1, "t=1\r\n", "t=2\r\n"},
      {{"write", "p.ini", "S", "new", "1"}, 1, "\r\n[T]", "\r\nnew=1\r\n[T]"},
      {{"delete", "p.ini", "S", "k81"}, 0, pairs.lines.substr(0, pairs.lines.find("k82")), ""},
      {{"write_comment", "p.ini", "S", "odd"}, 1, "odd=", ";odd="},
      {{"merge", "p.ini", "source.ini"}, 1, "t=1\r\n", "t=1\r\nu=2\r\n"},
      {{"clean_up", "p.ini"}, 1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    dir.write("p.ini", profile);
    EXPECT_EQ(run(c.args).status, c.status);
    std::string expected = profile;
    expected.replace(expected.find(c.from), c.from.size(), c.to);
    EXPECT_EQ(dir.read("p.ini"), expected);
  }
}

// Lines longer than a read, which the program takes in pieces, every
// character cut between reads somewhere: a write and a merge that pass
// them keep their bytes, and a read gets their value. A merge that
// replaces one holding a second form is refused; one without, replaced.
TEST_F(CodePage932, LongLinesKeepTheirBytes) {
  const Pairs pairs = every_pair();
  std::string characters;
  std::string text;
  while (characters.size() < 2500 * 1000) {
    characters += pairs.characters;
    text += pairs.text;
  }
  const std::string plain(2500 * 1000, 'p');
  // The second line, without "=", puts its characters at odd offsets.
  const std::string profile = "[S]\r\nlong=" + characters + "\r\nx" + characters +
                              "\r\nplain=" + plain + "\r\n[T]\r\nt=1\r\n";
  const struct {
    std::vector<std::string> args;
    std::string source;
    int status;
    std::string from;
    std::string to;
  } cases[] = {
      {{"write", "p.ini", "T", "t", "2"}, "", 1, "t=1\r\n", "t=2\r\n"},
      {{"write", "p.ini", "S", "new", "1"}, "", 1, "\r\n[T]", "\r\nnew=1\r\n[T]"},
      {{"merge", "p.ini", "source.ini"}, "[S]\r\nnew=1\r\n", 1, "\r\n[T]", "\r\nnew=1\r\n[T]"},
      {{"merge", "p.ini", "source.ini"}, "[S]\r\nplain=1\r\n", 1, plain + "\r\n", "1\r\n"},
      {{"merge", "p.ini", "source.ini"}, "[S]\r\nlong=1\r\n", 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.source);
    dir.write("p.ini", profile);
    dir.write("source.ini", c.source);
    EXPECT_EQ(run(c.args).status, c.status);
    std::string expected = profile;
    expected.replace(expected.find(c.from), c.from.size(), c.to);
    EXPECT_TRUE(dir.read("p.ini") == expected);
  }
  dir.write("p.ini", profile);
  const Outcome read = run({"read", "p.ini", "S", "long"});
  EXPECT_EQ(read.status, 1);
  EXPECT_TRUE(read.out == text + "\r\n");
}

// A line that an edit changes keeps the second forms that it held, and a
// character written into it takes that form; a new line takes the code
// page's own. A line that holds a character in both forms cannot keep
// both through an edit that writes that character.
TEST_F(CodePage932, ChangedLinesKeepTheFormsTheyHeld) {
  const std::string profile =
      "[S]\r\nne=" + kSecond + ",a\r\nboth=" + kSecond + "," + kOwn + "\r\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string from;
    std::string to;
  } cases[] = {
      {{"write_comment", "p.ini", "S", "ne"}, 1, "ne=", ";ne="},
      {{"write_comment", "p.ini", "S", "both"}, 1, "both=", ";both="},
      {{"append", "p.ini", "S", "ne", kNearlyEqual}, 1, ",a\r\n", ",a" + kSecond + "\r\n"},
      {{"prepend", "p.ini", "S", "ne", kNearlyEqual}, 1, "ne=", "ne=" + kSecond},
      {{"add_to_list", "p.ini", "S", "ne", "b"}, 1, ",a\r\n", ",a,b\r\n"},
      {{"write", "p.ini", "S", "ne", kNearlyEqual}, 1, kSecond + ",a", kSecond},
      {{"write", "p.ini", "S", "new", kNearlyEqual}, 1, "both=", "both="},
      {{"add_to_list", "p.ini", "S", "both", "c"}, 0, "", ""},
      {{"write", "p.ini", "S", "both", kNearlyEqual}, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[3]);
    dir.write("p.ini", profile);
    EXPECT_EQ(run(c.args).status, c.status);
    std::string expected = profile;
    expected.replace(expected.find(c.from), c.from.size(), c.to);
    if (c.args[3] == "new") expected += "new=" + kOwn + "\r\n";
    EXPECT_EQ(dir.read("p.ini"), expected);
  }
  dir.write("p.ini", profile);
  EXPECT_EQ(run({"read", "p.ini", "S", "ne"}).out, kNearlyEqual + ",a\r\n");
}

// A batch writes the sections it edits from their text: one that holds a
// second form is refused, and one that edits other sections keeps it.
TEST_F(CodePage932, BatchesKeepSecondFormsOrRefuse) {
  const std::string profile = "[S]\r\nne=" + kSecond + "\r\n[T]\r\nt=1\r\n";
  dir.write("p.ini", profile);
  const std::string file = dir.file("p.ini");
  Edits reaching;
  reaching.write("T", "t", "2").write("S", "k", "1");
  Result<Applied> refused = quillbox::apply(file, reaching);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), Error::refused);
  EXPECT_EQ(dir.read("p.ini"), profile);
  Edits elsewhere;
  elsewhere.write("T", "t", "2").write("U", "u", kNearlyEqual);
  ASSERT_TRUE(quillbox::apply(file, elsewhere));
  EXPECT_EQ(dir.read("p.ini"),
            "[S]\r\nne=" + kSecond + "\r\n[T]\r\nt=2\r\n\r\n[U]\r\nu=" + kOwn + "\r\n");
}

}  // namespace
}  // namespace quillbox::test
