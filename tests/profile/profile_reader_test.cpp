#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "profile/read/section_dump.h"
#include "profile/read/section_scan.h"
#include "support/native_new_lines.h"
#include "support/temp_dir.h"
#include "text/line_writer.h"
#include "text_file.h"

namespace quillbox {
namespace {

using namespace std::string_literals;
using test::TempDir;

// A profile with the given text in a fresh temporary directory.
class Profile {
 public:
  explicit Profile(const std::string& text) { dir_.write("p.ini", text); }
  const char* path() const { return path_.c_str(); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string path_ = dir_.file("p.ini");
};

struct LookupCase {
  std::string text;
  const char* section;
  const char* key;
  const char* default_text;
  std::int16_t size;
  std::string value;  // the C string left in the buffer
  std::int16_t result;
};

TEST(ValueLookup, FindsTheFirstKeyLineOfTheFirstSectionOfThatName) {
  const LookupCase cases[] = {
      {"[A]\nx=1\n", "A", "x", "d", 20, "1", 1},
      {"[A]\nx=1\n[B]\n[A]\ny=2\n", "A", "y", "dflt", 20, "dflt", 4},  // second [A] never read
      {"[A]\nk=\nk=5\n", "A", "k", "d", 20, "d", 1},     // an empty value ends the lookup
      {"[A]\nk=   \nk=5\n", "A", "k", "d", 20, "d", 1},  // blanks only are empty too
      {"[A]\nk=  'red'  \n", "A", "k", "d", 20, "'red'  ", 7},
      {"k=1\n[A]\nj=2\n", "A", "k", "d", 20, "d", 1},       // before the first header
      {"[A]\nx=1\n[B]\nk=3\n", "A", "k", "d", 20, "d", 1},  // after the section's end
      {"[A]\na=1\nbb = 2\n", "A", "bb", "d", 20, "d", 1},   // the name keeps its blank
      {"[A]\na=1\nbb = 2\n", "A", "bb ", "d", 20, "2", 1},
      {"[Section]\nKey=1\n", "section", "KEY", "d", 20, "1", 1},
      {"[A]\n   Width=10\n", "A", "Width", "d", 20, "10", 2},
      {"[A]\n; k=1\nk\n  ; k=2\n", "A", "; k", "d", 20, "2", 1},
      {"[A]\nk=1=2\n", "A", "k", "d", 20, "1=2", 3},
      {"[A]\r\nk=1\r\n", "A", "k", "d", 20, "1", 1},    // CR LF line ends
      {"[A]\nk=1\rx\n", "A", "k", "d", 20, "1\rx", 3},  // a lone CR stays in the value
      {"[A]\nk=1", "A", "k", "d", 20, "1", 1},          // last line without a line feed
      {"[A]", "A", "k", "d", 20, "d", 1},
      {"\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "d", 20, "1", 1},      // byte-order mark
      {"[A]\nk=12\x1a\n[A]\nk=3\n", "A", "k", "d", 20, "12", 2},  // Ctrl-Z ends the text
      {"[A]\nk=a\0b\n"s, "A", "k", "d", 20, "a", 1},              // a NUL ends the C string
      {"[A]\nk=abcdef\n", "A", "k", "d", 4, "abc", 3},            // cut to size - 1
      {"[A]\nk=abcdef\n", "A", "x", "default", 4, "def", 7},      // the default's whole length
      {"[A]\nk=abcdef\n", "A", "k", "dd", 1, "", 2},              // size 1 reads nothing
      {"", "A", "k", "", 20, "", 0},
  };
  for (const LookupCase& c : cases) {
    Profile profile(c.text);
    std::string buffer(static_cast<std::size_t>(c.size), '#');
    EXPECT_EQ(read_profile_string(c.section, c.key, c.default_text, buffer.data(), c.size,
                                  profile.path()),
              c.result)
        << c.text;
    EXPECT_STREQ(buffer.c_str(), c.value.c_str()) << c.text;
  }
}

TEST(ValueLookup, ReadsValuesAndLinesLongerThanAnyBlock) {
  std::string value(300000, 'v');
  value += "=tail";
  Profile profile("[A]\nfirst=" + value + "\nk=" + value + "\n");
  std::string buffer(32767, '#');
  EXPECT_EQ(read_profile_string("A", "k", "", buffer.data(), 32767, profile.path()), 32766);
  EXPECT_EQ(std::string(buffer.c_str()), value.substr(0, 32766));
}

TEST(ValueLookup, ADefaultLongerThan32767SaturatesTheResult) {
  Profile profile("[A]\n");
  std::string default_text(40000, 'd');
  char buffer[8];
  EXPECT_EQ(read_profile_string("A", "k", default_text.c_str(), buffer, 8, profile.path()), 32767);
  EXPECT_STREQ(buffer, "ddddddd");
}

TEST(Reader, FailsWithAnEmptyBufferOnBadArgumentsOrAnUnreadableFile) {
  Profile profile("[A]\nk=1\n");
  struct Case {
    const char* section;
    const char* key;
    const char* default_text;
    std::string file;
  };
  const Case cases[] = {
      {nullptr, "k", "d", profile.path()},
      {"", "k", "d", profile.path()},
      {"A", "k", nullptr, profile.path()},
      {"A", nullptr, nullptr, profile.path()},  // the key listing needs a default too
      {"A", "k", "d", profile.dir().file("missing.ini")},
      {"A", "k", "d", profile.dir().path()},  // a directory is no profile
      {"A", "k", "d", ""},
  };
  for (const Case& c : cases) {
    char buffer[8] = "#######";
    EXPECT_EQ(read_profile_string(c.section, c.key, c.default_text, buffer, 8, c.file.c_str()), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');
  }
  char buffer[8] = "#######";
  EXPECT_EQ(read_profile_string("A", "k", "d", buffer, 8, nullptr), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(read_profile_string("A", "k", "d", nullptr, 8, profile.path()), 0);
}

struct ListingCase {
  std::string text;
  std::int16_t size;
  std::string bytes;  // the whole buffer afterwards, '#' where untouched
  std::int16_t result;
};

TEST(KeyListing, StoresANameListAndCutsTheNameThatDoesNotFit) {
  const std::string two = "[A]\nabc=1\ndefg=2\n";
  const ListingCase cases[] = {
      {"[A]\na=1\nbb = 2\n", 20, "a\0bb \0\0"s + std::string(13, '#'), 6},
      {two, 10, "abc\0defg\0\0"s, 9},
      {two, 9, "abc\0defg\0"s, 9},
      {two, 8, "abc\0def\0"s, 8},
      {two, 5, "abc\0\0"s, 4},  // the closing name takes the last byte
      {two, 4, "abc\0"s, 4},    // 'abc' fills the buffer: no closing name
      {two, 3, "ab\0"s, 3},
      {two, 1, "#", 0},  // size 1 reads nothing
      {"[A]\nx=1\n[B]\n[A]\ny=2\n", 6, "x\0\0###"s, 2},
      {"[A]\n=5\nk=1\n", 8, "\0k\0\0####"s.substr(0, 8), 3},  // an empty name, then the rest
      {"[A]\n  ; c=1\n; d=2\nnote\n", 8, "; c\0\0###"s, 4},
      {"[a]\r\n  x y =1\r\n", 8, "x y \0\0##"s, 5},
      {"[B]\nk=1\n", 8, "########", 0},  // section not found: untouched
      {"[A]\n; k=1\n[B]\n", 8, "########", 0},
  };
  for (const ListingCase& c : cases) {
    Profile profile(c.text);
    std::string buffer(static_cast<std::size_t>(c.size), '#');
    EXPECT_EQ(read_profile_keys("A", buffer.data(), c.size, profile.path()), c.result)
        << c.text << " size " << c.size;
    EXPECT_EQ(buffer, c.bytes) << c.text << " size " << c.size;
  }
}

TEST(KeyListing, AnEmptyKeyListsTooAndAnUnreadableFileEmptiesTheBuffer) {
  Profile profile("[A]\nk=1\n");
  char buffer[6] = "#####";
  EXPECT_EQ(read_profile_string("A", "", "", buffer, 6, profile.path()), 2);
  EXPECT_EQ(std::string(buffer, 6), "k\0\0##\0"s);
  char other[4] = "###";
  EXPECT_EQ(read_profile_keys("A", other, 4, profile.dir().file("none").c_str()), 0);
  EXPECT_EQ(std::string(other, 4), "\0##\0"s);
}

// Runs fn with standard output going to a file, and returns what it wrote.
template <typename Fn>
std::string capture_standard_output(Fn&& fn) {
  std::fflush(stdout);
  FILE* sink = std::tmpfile();
  int saved = dup(1);
  dup2(fileno(sink), 1);
  fn();
  dup2(saved, 1);
  close(saved);
  std::string out;
  std::rewind(sink);
  for (int c; (c = std::fgetc(sink)) != EOF;) out += static_cast<char>(c);
  std::fclose(sink);
  return out;
}

struct DumpCase {
  std::string text;
  std::string out;
  std::int16_t result;
};

TEST(SectionDump, PrintsTheKeyLinesOfTheFirstSectionOfThatName) {
  const DumpCase cases[] = {
      {"[A]\nx=1\n  y = 2\n; c=3\nnote\n[B]\nz=4\n", "x=1\n  y = 2\n", 14},
      {"[A]\n  ; c=3\n\n[A]\nq=1\n", "  ; c=3\n", 9},
      {"[A]\r\nx=1\r\n", "x=1\n", 5},         // the CR is not stored
      {"[A]\nx=1\ny=22", "x=1\ny=22\n", 10},  // no line feed after the last line: + 1
      {"k=1\n[B]\nx=1\n", "", 0},
      {"[A]\n", "", 0},
  };
  for (const DumpCase& c : cases) {
    Profile profile(c.text);
    std::int16_t result = -1;
    std::string out =
        capture_standard_output([&] { result = print_profile_section("A", profile.path()); });
    EXPECT_EQ(out, test::native_new_lines(c.out)) << c.text;
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(section_dump_flag, 0);
  }
}

TEST(SectionDump, FailsQuietlyOnAMissingFileOrSection) {
  Profile profile("[A]\nx=1\n");
  std::string out = capture_standard_output([&] {
    EXPECT_EQ(print_profile_section("A", profile.dir().file("none").c_str()), 0);
    EXPECT_EQ(print_profile_section("", profile.path()), 0);
    EXPECT_EQ(print_profile_section(nullptr, profile.path()), 0);
  });
  EXPECT_EQ(out, "");
}

TEST(SectionDump, TheFlagTurnsAnyReadIntoADump) {
  Profile profile("[A]\nx=1\n");
  char buffer[8] = "#######";
  std::int16_t result = -1;
  std::string out = capture_standard_output([&] {
    std::fputs("first\n", stdout);  // buffered output comes before the dump
    section_dump_flag = 1;
    result = read_profile_string("A", "x", nullptr, buffer, 8, profile.path());
    section_dump_flag = 0;
  });
  // What stdio printed arrives as it was (the sink is a binary file); the
  // dump's lines end as this system ends them.
  EXPECT_EQ(out, "first\n" + test::native_new_lines("x=1\n"));
  EXPECT_EQ(result, 5);
  EXPECT_EQ(buffer[0], '#');
}

TEST(SectionDump, WritesIntoAGivenWriterAndCountsEveryLine) {
  std::string text = "[A]\n";
  for (int i = 0; i < 400; ++i)
    text += "key" + std::to_string(i) + "=" + std::string(100, 'v') + "\n";
  Profile profile(text);
  test::TextFile sink;
  LineWriter output(sink.fd());
  ProfileFile file(FileName::from_utf8(profile.path()));
  ASSERT_TRUE(file.is_open());
  LineReader input(file.fd());
  // Each line's characters, its line feed, and 1.
  EXPECT_EQ(dump_section(input, "a", output), text.size() - 4 + 400);
  ASSERT_TRUE(output.flush());
  EXPECT_EQ(output.size(), test::native_new_lines(text.substr(4)).size());
}

TEST(ReadProfileInt, ReadsTheDecimalNumberAtTheStartOfTheValue) {
  struct Case {
    const char* value_line;
    std::int16_t result;
  };
  const Case cases[] = {
      {"n=  42abc", 42}, {"n=-7", -7},   {"n=+8", 8},         {"n=abc", 0},
      {"n=-", 0},        {"n=65537", 1}, {"n=40000", -25536}, {"n=4294967297", 1},
      {"n=", 99},        {"m=1", 99},  // no value: the default number
  };
  for (const Case& c : cases) {
    Profile profile("[S]\n"s + c.value_line + "\n");
    EXPECT_EQ(read_profile_int("S", "n", 99, profile.path()), c.result) << c.value_line;
  }
  Profile profile("[S]\nn=5\n");
  EXPECT_EQ(read_profile_int("S", "", 99, profile.path()), 99);
  EXPECT_EQ(read_profile_int("S", nullptr, 99, profile.path()), 99);
  EXPECT_EQ(read_profile_int("", "n", 99, profile.path()), 99);
  EXPECT_EQ(read_profile_int("S", "n", 99, profile.dir().file("none").c_str()), 99);
}

TEST(WinIni, TheVariantsReadTheFileOfThatNameInTheCurrentDirectory) {
  Profile profile("[S]\nn=12\n[T]\n");
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  profile.dir().write("win.ini", "[S]\nn=12\n[T]\n");
  ASSERT_EQ(chdir(profile.dir().path().c_str()), 0);
  char buffer[8];
  EXPECT_EQ(read_win_ini_string("S", "n", "", buffer, 8), 2);
  EXPECT_STREQ(buffer, "12");
  EXPECT_EQ(read_win_ini_keys("S", buffer, 8), 2);
  EXPECT_EQ(read_win_ini_int("S", "n", 0), 12);
  EXPECT_EQ(read_win_ini_section_names(buffer, 8), 2);
  EXPECT_EQ(std::string(buffer, 5), "S\0T\0\0"s);
  ASSERT_EQ(chdir(saved), 0);
}

}  // namespace
}  // namespace quillbox
