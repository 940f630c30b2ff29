// Texts read from memory are read as a file holding their bytes is: the
// line reader over memory is held against the one over a file, at every
// block size, and Profile::parse against Profile::load.
#include <gtest/gtest.h>

#include <cctype>
#include <quillbox/reading.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/utf16_stored.h"
#include "text/line_reader.h"
#include "text_file.h"

namespace quillbox {
namespace {

using namespace std::string_literals;
using test::utf16_stored;
using test::Utf16Order;

// A text of many blocks: CR LF lines, repeated sections, and a line longer
// than a block.
std::string large_text() {
  std::string text = "\xEF\xBB\xBF; generated\r\n";
  for (int s = 0; s < 4000; ++s) {
    const std::string n = std::to_string(s);
    text += "[Section" + std::to_string(s % 3000) + "]\r\n";
    text += "key" + n + "=value " + n + "\r\n  spaced key =" + n + "\r\n;k=comment\r\n";
  }
  text += "[Long]\r\nk=" + std::string(300 * 1024, 'v') + "\r\nlast=1";
  return text;
}

// Texts that put the line rules, marks and encodings to the test.
const std::vector<std::string>& texts() {
  static const std::vector<std::string> table = [] {
    std::vector<std::string> t = {
        "",
        "[A]\nk=1\n",
        "\xEF\xBB\xBF[A]\r\nk=1\r\n",  // UTF-8 mark, CR LF
        "\xEF\xBB\xBF",                // the mark alone
        "\xEF\xBB",                    // part of a mark is text
        "\xFF",                        // ... of a UTF-16 mark too
        "\xEF\xBB\xBF\xEF\xBB\xBF[A]\n",
        "[A]\nk=1",    // no last line end
        "[A]\nk=1\r",  // a CR that ends the text
        "[A]\nk\r=1\r\r\n",
        "[A]\nk=1\n\x1a[B]\nb=2\n",  // Ctrl-Z ends the text
        "\x1a[A]\nk=1\n",
        "[A]\nk=1\n[a]\nk=2\nj=3\n[A]\nz=4\n",  // the first of a name counts
        "[]\n=1\nk=2\n[A\nk=3\n[B]junk\nb=4\n[C]]\nc=5\n",
        "[A]\n k =1\n\tk=2\nk  =3\n=4\nno equals\n",  // blanks before "="
        "[A]\nk=a\0b\n[\0]\n\0=\0\n"s,                // NUL bytes
        "[caf\xE9]\nk=\xE9t\xE9\n",                   // not UTF-8 (the ANSI code page on Windows)
        "k=before any section\n[A]\nk=1\n",
        "\n\n[A]\n\nk=1\n\n",
    };
    for (const char* text : {"[A]\r\nk=1\r\n[B]\r\nb=\xC3\xA4\xE4\xB8\xAD\r\n", "[A]\nk=1",
                             "[A]\nk=\xED\xA0\x80\n", "[A]\nk=1\n\x1a[B]\nb=2\n"}) {
      t.push_back(utf16_stored(text, Utf16Order::little_endian));
      t.push_back(utf16_stored(text, Utf16Order::big_endian));
    }
    t.push_back(utf16_stored("[A]\nk=1\n", Utf16Order::little_endian) + "\n");  // an odd byte
    t.push_back(large_text());
    t.push_back(utf16_stored(large_text(), Utf16Order::big_endian));
    return t;
  }();
  return table;
}

std::string shown(const std::string& text) {
  return text.substr(0, 40) + (text.size() > 40 ? "... (" + std::to_string(text.size()) + ")" : "");
}

// Everything a reader tells about a text.
struct ReadText {
  std::vector<std::string> lines;
  std::vector<bool> line_feeds;
  bool byte_order_mark = false;
  bool first_crlf = false;
  TextForm form;
  std::string tail;
  bool failed = false;

  bool operator==(const ReadText& other) const {
    return lines == other.lines && line_feeds == other.line_feeds &&
           byte_order_mark == other.byte_order_mark && first_crlf == other.first_crlf &&
           form.encoding == other.form.encoding &&
           form.byte_order_mark == other.form.byte_order_mark && form.crlf == other.form.crlf &&
           form.code_page == other.form.code_page && tail == other.tail && failed == other.failed;
  }
};

ReadText read_all(LineReader& reader) {
  ReadText read;
  read.byte_order_mark = reader.had_byte_order_mark();
  read.first_crlf = reader.first_line_ends_with_crlf();
  read.form = reader.form();
  std::string_view line;
  while (reader.next(line)) {
    read.lines.emplace_back(line);
    read.line_feeds.push_back(reader.last_had_line_feed());
  }
  read.tail = reader.undecodable_tail();
  read.failed = reader.failed();
  return read;
}

TEST(LineReaderInMemory, ReadsAsTheFileOfItsBytes) {
  for (const std::string& text : texts()) {
    SCOPED_TRACE(shown(text));
    test::TextFile file(text);
    LineReader from_file(file.fd());
    const ReadText expected = read_all(from_file);
    ASSERT_FALSE(expected.failed);
    for (std::size_t block_size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                   std::size_t{4096}, LineReader::kDefaultBlockSize}) {
      if (text.size() > 100000 && block_size < 4096) continue;  // slow, and nothing new
      LineReader from_memory(text, block_size);
      EXPECT_TRUE(read_all(from_memory) == expected) << "blocks of " << block_size;
    }
  }
}

TEST(LineReaderInMemory, StartsAgainWhenRewound) {
  for (const std::string& text :
       {"\xEF\xBB\xBF[A]\r\nk=1\r\n"s, utf16_stored("[A]\nk=1", Utf16Order::little_endian)}) {
    LineReader reader(text, 3);
    const ReadText first = read_all(reader);
    ASSERT_TRUE(reader.rewind());
    EXPECT_TRUE(read_all(reader) == first);
    EXPECT_EQ(first.lines, (std::vector<std::string>{"[A]", "k=1"}));
  }
}

// All that a profile answers: its sections, and the keys and values of
// every section it has and of some it has not, asked in upper case too.
std::string dump(const Profile& profile) {
  std::string out;
  std::set<std::string> asked = {"missing", "a", "A", "b"};
  for (std::string_view section : profile.sections()) {
    out += "[" + std::string(section) + "]\n";
    std::string upper(section);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    asked.insert(std::string(section));
    asked.insert(upper);
  }
  for (const std::string& section : asked) {
    out += "keys of " + section + ":\n";
    for (std::string_view key : profile.keys(section)) {
      out += "  " + std::string(key) + " -> " +
             std::string(profile.value(section, key).value_or("(none)")) + "\n";
    }
  }
  return out;
}

TEST(ProfileParse, GivesTheProfileThatLoadGives) {
  test::TempDir dir;
  const std::string file = dir.file("p.ini");
  for (const std::string& text : texts()) {
    SCOPED_TRACE(shown(text));
    dir.write("p.ini", text);
    Result<Profile> loaded = Profile::load(file);
    ASSERT_TRUE(loaded.has_value());
    Result<Profile> parsed = Profile::parse(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(dump(*parsed), dump(*loaded));
  }
}

// What parse gives, and not only that it agrees with load.
TEST(ProfileParse, KeepsItsOwnCopyOfTheText) {
  std::string text = utf16_stored("[Window]\r\nWidth=800\r\n[window]\r\nWidth=1\r\n[]\r\nk=2",
                                  Utf16Order::little_endian);
  Result<Profile> profile = Profile::parse(text);
  ASSERT_TRUE(profile.has_value());
  text.assign(text.size(), 'x');
  std::vector<std::string_view> sections = profile->sections();
  EXPECT_EQ(std::vector<std::string>(sections.begin(), sections.end()),
            (std::vector<std::string>{"Window", "window", ""}));
  EXPECT_EQ(profile->value("WINDOW", "width"), "800");
  EXPECT_EQ(profile->value("", "k"), std::nullopt);
}

}  // namespace
}  // namespace quillbox
