// Profiles in UTF-16 (with their byte-order mark, or without one where the
// text begins with an ASCII character, as cmd /u writes it) are read and
// written in their own encoding: every command does to the text what it
// does to the same text in UTF-8, its untouched lines keep their bytes (an
// unpaired surrogate, an odd last byte too), a mark stays and none is
// added, and what it prints is UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "support/utf16_stored.h"

namespace quillbox::test {
namespace {

using Words = std::vector<std::string>;

const std::string kBom = "\xEF\xBB\xBF";

// Non-ASCII and astral characters, an unpaired high surrogate in a line
// that the commands leave alone, and a last line without a line end.
const std::string kProfile =
    "; Gr\xC3\xB6\xC3\x9F"
    "e \xF0\x9F\x98\x80\n"
    "[S]\n"
    "k=v\n"
    "[T]\n"
    "z=\xED\xA0\x80\n"
    "\xC3\xA4=\xE4\xB8\xAD\n"
    "list=1,2\n"
    "last=\xF0\x9F\x98\x80";
const std::string kSource = "[T]\n\xC3\xA4=neu\n[Z]\nq=\xC3\x9F\n";
const std::string kTarget = "[T]\n\xC3\xA4=alt\n";

struct Variant {
  const char* name;
  Utf16Order order;
  bool crlf;
  std::string tail;  // bytes after the last whole unit
  bool mark = true;
};

const Variant kVariants[] = {
    {"UTF-16LE, LF", Utf16Order::little_endian, false, ""},
    {"UTF-16BE, LF", Utf16Order::big_endian, false, ""},
    {"UTF-16LE, CR LF, odd last byte", Utf16Order::little_endian, true, "\x41"},
    {"UTF-16BE, CR LF, odd last byte", Utf16Order::big_endian, true, "\x0A"},
    {"UTF-16LE without a mark, CR LF", Utf16Order::little_endian, true, "", false},
    {"UTF-16BE without a mark, LF, odd last byte", Utf16Order::big_endian, false, "\x41", false},
};

struct Case {
  Words words;
  std::string checked = "p.ini";  // the file whose bytes are compared
};

const Case kCases[] = {
    {{"write", "p.ini", "S", "k", "ne\xC3\xBC"}},
    {{"write", "p.ini", "T", "\xC3\xA4", "\xE5\x80\xBC"}},  // a non-ASCII key matches
    {{"write", "p.ini", "Neu", "k", "\xF0\x9F\x98\x80"}},
    {{"write", "p.ini", "T", "new", "x"}},  // after the last line
    {{"write_quoted", "p.ini", "S", "k", "\xC3\xBC"}},
    {{"write_blind", "p.ini", "T", "k", "b"}},
    {{"write_comment", "p.ini", "T", "\xC3\xA4"}},
    {{"delete", "p.ini", "T", "\xC3\xA4"}},
    {{"insert", "p.ini", "T", "\xC3\xA4", "\xC3\xB6"}},
    {{"append", "p.ini", "T", "last", "!"}},
    {{"write_pair", "p.ini", "S", "k", "w"}},
    {{"delete_pair", "p.ini", "S", "k", "v"}},
    {{"comment_pair", "p.ini", "T", "\xC3\xA4", "\xE4\xB8\xAD"}},
    {{"delete_section", "p.ini", "S"}},
    {{"clean_up", "p.ini"}},
    {{"add_to_list", "p.ini", "T", "list", "\xC3\xA9"}},
    {{"remove_from_list", "p.ini", "T", "list", "1"}},
    {{"replace_in_list", "p.ini", "T", "list", "2", "\xF0\x9F\x98\x80"}},
    {{"merge", "p.ini", "s8.ini"}},          // a UTF-8 source into it
    {{"merge", "p.ini", "s16.ini"}},         // a source in the same form
    {{"merge", "t.ini", "p.ini"}, "t.ini"},  // it as the source
    {{"read", "p.ini", "T", "\xC3\xA4"}},
    {{"read", "p.ini", "T", "z"}},
    {{"read", "p.ini", "T", "last"}},
    {{"read", "p.ini", "T", ""}},
    {{"read_section", "p.ini", "T"}},
    {{"write", "p.ini", "S", "k", "v"}},  // nothing to change
};

std::string words_of(const Words& words) {
  std::string text;
  for (const std::string& word : words) text += word + " ";
  return text;
}

// The program's run over the files, each in the form that `store` gives.
struct Stored {
  Outcome outcome;
  std::string checked;
};

template <class Store>
Stored run_over(const Case& c, const std::string& profile, Store store) {
  TempDir dir;
  dir.write("p.ini", store(profile));
  dir.write("s16.ini", store(kSource));
  dir.write("s8.ini", kSource);
  dir.write("t.ini", kTarget);
  Stored run{run_in(dir, c.words), ""};
  run.checked = dir.read(c.checked);
  return run;
}

TEST(Utf16Profile, EveryCommandDoesWhatItDoesInUtf8) {
  for (const Variant& variant : kVariants) {
    const std::string profile = variant.crlf ? with_crlf(kProfile) : kProfile;
    auto utf16 = [&](const std::string& text) {
      return utf16_stored(text, variant.order, variant.mark);
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(variant.name) + ": " + words_of(c.words));
      // The same text in UTF-8, with its mark, which keeps every byte.
      const Stored utf8 = run_over(c, profile, [](const std::string& text) { return kBom + text; });
      const Stored got = run_over(c, profile, [&](const std::string& text) {
        return utf16(text) + (text == profile ? variant.tail : "");
      });
      EXPECT_EQ(got.outcome.status, utf8.outcome.status);
      EXPECT_EQ(got.outcome.out, utf8.outcome.out);
      EXPECT_EQ(got.outcome.err, utf8.outcome.err);
      if (c.checked != "p.ini") {
        EXPECT_EQ(got.checked, utf8.checked);
        continue;
      }
      ASSERT_EQ(utf8.checked.substr(0, 3), kBom);
      EXPECT_EQ(got.checked, utf16(utf8.checked.substr(3)) + variant.tail);
    }
  }
}

// A few outcomes spelt out, so that the comparison above stands on ground.
TEST(Utf16Profile, ValuesComeOutAsUtf8AndGoInAsUtf16) {
  TempDir dir;
  dir.write("p.ini", utf16_stored(with_crlf(kProfile), Utf16Order::big_endian));
  EXPECT_EQ(run_in(dir, {"read", "p.ini", "T", "\xC3\xA4"}).out,
            native_new_lines("\xE4\xB8\xAD\n"));
  const Outcome written = run_in(dir, {"write", "p.ini", "S", "k", "\xF0\x9F\x98\x80"});
  EXPECT_EQ(written.status, 1);
  std::string expected = kProfile + "\n";
  expected.replace(expected.find("k=v"), 3, "k=\xF0\x9F\x98\x80");
  EXPECT_EQ(dir.read("p.ini"), utf16_stored(with_crlf(expected), Utf16Order::big_endian));
}

#ifndef _WIN32
// Bytes that are not UTF-8 (POSIX words may hold any) have no UTF-16 form.
TEST(Utf16Profile, TextWithoutUtf16FormIsRefused) {
  const Words commands[] = {
      {"write", "p.ini", "S", "k", "\xFF"},
      {"write", "p.ini", "\xC3", "k", "v"},
      {"add_to_list", "p.ini", "S", "k", "\xED\xA0\x80\xED\xB0\x80"},  // a pair, halved
      {"merge", "p.ini", "bytes.ini"},
  };
  for (const Words& words : commands) {
    SCOPED_TRACE(words_of(words));
    TempDir dir;
    const std::string profile = utf16_stored(kProfile, Utf16Order::little_endian);
    dir.write("p.ini", profile);
    dir.write("bytes.ini", "[S]\nk=\xE9t\xE9\n");
    EXPECT_EQ(run_in(dir, words).status, 0);
    EXPECT_EQ(dir.read("p.ini"), profile);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bytes.ini", "p.ini"}));
  }
}
#endif

}  // namespace
}  // namespace quillbox::test
