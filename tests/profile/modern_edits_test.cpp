// The modern edits: a table of edits on small profiles with the exact bytes
// they give, their results and changes; the options of apply; and a check
// that apply on a file gives what edit_text gives, and that the result
// reads back as each edit meant.
#include <gtest/gtest.h>

#include <quillbox/edits.hpp>
#include <quillbox/reading.hpp>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/utf16_stored.h"

namespace quillbox {
namespace {

using edit_flags::all;
using edit_flags::existing;
using edit_flags::uncomment;

struct Case {
  const char* what;
  std::string before;
  Edits edits;
  std::string after;
  std::vector<std::int16_t> results;
  std::vector<bool> changed;
};

// A new profile takes the system's line end.
#ifdef _WIN32
const std::string kNewLineEnd = "\r\n";
#else
const std::string kNewLineEnd = "\n";
#endif

std::vector<Case> cases() {
  const std::string php = "[PHP]\n; the limit\nengine = On\nmemory_limit = 128M\n\n[Date]\n";
  return {
      {"set replaces the value text only",
       "[a]\n  k   =  1  \n",
       Edits().set("a", "k", "2"),
       "[a]\n  k   =  2  \n",
       {1},
       {true}},
      {"set of the value there changes nothing",
       php,
       Edits().set("PHP", "memory_limit", "128M"),
       php,
       {1},
       {false}},
      {"a new key goes after the last key line, in its layout",
       php,
       Edits().set("php", "max", "9"),
       "[PHP]\n; the limit\nengine = On\nmemory_limit = 128M\nmax = 9\n\n[Date]\n",
       {1},
       {true}},
      {"a section without keys takes the file's first key layout",
       "[a]\n  k=1\n\n[b]\n# c\n",
       Edits().set("b", "n", "2"),
       "[a]\n  k=1\n\n[b]\n  n=2\n# c\n",
       {1},
       {true}},
      {"a new section goes at the end after an empty line",
       "[a]\nk = 1\n\n[b]\nz = 2\n",
       Edits().set("c", "n", "3"),
       "[a]\nk = 1\n\n[b]\nz = 2\n\n[c]\nn = 3\n",
       {1},
       {true}},
      {"no empty line where sections are not separated",
       "[a]\nk=1\n[b]\nz=2\n",
       Edits().set("c", "n", "3"),
       "[a]\nk=1\n[b]\nz=2\n[c]\nn=3\n",
       {1},
       {true}},
      {"a last line without a line feed keeps going without one",
       "[a]\nk=1\nz=2",
       Edits().set("a", "z", "3"),
       "[a]\nk=1\nz=3",
       {1},
       {true}},
      {"set changes the last line of a repeated key",
       "[s]\nk=1\n[t]\n[s]\nk=2\n",
       Edits().set("s", "k", "3"),
       "[s]\nk=1\n[t]\n[s]\nk=3\n",
       {1},
       {true}},
      {"set with all leaves one line",
       "[s]\nk=1\nx=0\nk=2\n",
       Edits().set("s", "k", "3", all),
       "[s]\nx=0\nk=3\n",
       {1},
       {true}},
      {"set with existing of a missing key",
       php,
       Edits().set("PHP", "none", "1", existing),
       php,
       {0},
       {false}},
      {"a key without \"=\" gets one in the file's layout",
       "[m]\nport = 1\nskip\n",
       Edits().set("m", "skip", "yes"),
       "[m]\nport = 1\nskip = yes\n",
       {1},
       {true}},
      {"set with uncomment makes the comment the setting",
       "[PHP]\n;memory_limit = 128M\n  # max_connections=100\n",
       Edits()
           .set("PHP", "memory_limit", "256M", uncomment)
           .set("PHP", "max_connections", "5", uncomment),
       "[PHP]\nmemory_limit = 256M\n  max_connections=5\n",
       {1, 1},
       {true, true}},
      {"uncomment keeps the value; a key that is set is there",
       "[a]\n;k = 1\nz=1\n;z=2\n",
       Edits().uncomment("a", "k").uncomment("a", "z").uncomment("a", "none"),
       "[a]\nk = 1\nz=1\n;z=2\n",
       {1, 1, 0},
       {true, false, false}},
      {"add goes after the key's last line",
       "[Service]\nExecStart=\nExecStart=/a\nType=x\n",
       Edits().add("Service", "ExecStart", "/b"),
       "[Service]\nExecStart=\nExecStart=/a\nExecStart=/b\nType=x\n",
       {1},
       {true}},
      {"unset removes every line of the key",
       "[s]\nk=1\n[t]\nk=0\n[S]\n k = 2\nz=1\n",
       Edits().unset("s", "K").unset("s", "none"),
       "[s]\n[t]\nk=0\n[S]\nz=1\n",
       {1, 0},
       {true, false}},
      {"comment uses the file's most used character",
       "[a]\n# x\n# y\n; z\nk=1\n",
       Edits().comment("a", "k").comment("a", "none"),
       "[a]\n# x\n# y\n; z\n#k=1\n",
       {1, 0},
       {true, false}},
      {"unset_section keeps the comments above the next header",
       "[a]\nk=1\n\n[p]\nx=1\n\n# next\n[b]\nz=1\n[P]\ny=2\n",
       Edits().unset_section("p"),
       "[a]\nk=1\n\n# next\n[b]\nz=1\n",
       {1},
       {true}},
      {"comments above another occurrence go with it",
       "[p]\nx=1\n# of p\n[p]\n[b]\n",
       Edits().unset_section("p"),
       "[b]\n",
       {1},
       {true}},
      {"keys before any header",
       "top=1\n[a]\n",
       Edits().set("", "top", "2").set("", "new", "3"),
       "top=2\nnew=3\n[a]\n",
       {1, 1},
       {true, true}},
      {"each edit sees what the ones before left",
       "[a]\nk=1\n",
       Edits().set("a", "k", "2").unset("a", "k").set("a", "k", "1").add("a", "k", "4"),
       "[a]\nk=1\nk=4\n",
       {1, 1, 1, 1},
       {true, true, true, true}},
      {"edits that give the old bytes back write nothing, each one changed",
       "[a]\nk=1\n",
       Edits().set("a", "k", "2").set("a", "k", "1"),
       "[a]\nk=1\n",
       {1, 1},
       {true, true}},
      {"a set into a removed section adds it again",
       "[a]\nk=1\n[b]\n",
       Edits().unset_section("a").set("a", "k", "2"),
       "[b]\n[a]\nk=2\n",
       {1, 1},
       {true, true}},
      {"CR LF stays",
       "[a]\r\nk = 1\r\n",
       Edits().set("a", "k", "2").set("a", "n", "3"),
       "[a]\r\nk = 2\r\nn = 3\r\n",
       {1, 1},
       {true, true}},
      {"no empty line in front of a section added after nothing",
       "k=1\n\n",
       Edits().unset_section("").set("s", "k", "v"),
       "[s]\nk=v\n",
       {1, 1},
       {true, true}},
      {"a new profile",
       "",
       Edits().set("s", "k", "v"),
       "[s]" + kNewLineEnd + "k = v" + kNewLineEnd,
       {1},
       {true}},
  };
}

TEST(ModernEdits, TableOfEditsGivesTheExactBytes) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    Result<Edited> edited = edit_text(c.before, c.edits);
    ASSERT_TRUE(edited) << edited.failure().message();
    EXPECT_EQ(edited->text, c.after);
    EXPECT_EQ(edited->applied.results, c.results);
    EXPECT_EQ(edited->applied.changed, c.changed);
    EXPECT_EQ(edited->applied.written, c.before != c.after);
  }
}

// On a file, the same bytes and results; the result reads back as meant.
TEST(ModernEdits, ApplyOnAFileGivesWhatEditTextGives) {
  test::TempDir dir;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    dir.write("p.ini", c.before);
    Result<Applied> applied = quillbox::apply(dir.file("p.ini"), c.edits);
    ASSERT_TRUE(applied) << applied.failure().message();
    EXPECT_EQ(dir.read("p.ini"), c.after);
    EXPECT_EQ(applied->results, c.results);
    EXPECT_EQ(applied->changed, c.changed);
    EXPECT_EQ(applied->written, c.before != c.after);
  }
}

// Every set leaves its value to be read, every unset its key gone, in
// every order of a few edits over a few profiles.
TEST(ModernEdits, TheResultReadsBackAsEachLastEditMeant) {
  const std::vector<std::string> profiles = {"", "[a]\nk=1\n",
                                             "x=0\n[a]\n k = 1 \n# k = 0\n[b]\n[A]\nk=2\n;c\n",
                                             "[b]\r\nk\r\n\r\n[a]\r\nz = 1\r\n"};
  const std::vector<std::string> sections = {"a", "b", "", "c"};
  for (const std::string& before : profiles) {
    for (unsigned seed = 0; seed < 200; ++seed) {
      Edits edits;
      unsigned r = seed;
      std::vector<std::pair<std::string, std::optional<std::string>>> expected;
      for (int i = 0; i < 4; ++i, r = r * 1103515245u + 12345u) {
        const std::string& section = sections[(r >> 4) % sections.size()];
        const std::string key = (r >> 8) % 2 ? "k" : "z";
        const std::string value = std::to_string((r >> 12) % 5);
        switch ((r >> 16) % 4) {
          case 0:
            edits.set(section, key, value);
            break;
          case 1:
            edits.add(section, key, value);
            break;
          case 2:
            edits.unset(section, key);
            break;
          default:
            edits.set(section, key, value, all);
            break;
        }
      }
      Result<Edited> edited = edit_text(before, edits);
      ASSERT_TRUE(edited);
      Result<Profile> read = Profile::parse(edited->text, Syntax::modern);
      ASSERT_TRUE(read);
      for (std::size_t i = 0; i < edits.size(); ++i) {
        const Request e = edits[i];
        std::optional<std::string_view> got = read->value(e.section, e.key);
        // Only the last edit of each key decides what is read.
        bool last = true;
        for (std::size_t j = i + 1; j < edits.size(); ++j) {
          if (edits[j].section == e.section && edits[j].key == e.key) last = false;
        }
        if (!last) continue;
        SCOPED_TRACE(before + " / seed " + std::to_string(seed));
        if (e.verb == Verb::unset) {
          EXPECT_EQ(got, std::nullopt);
        } else {
          EXPECT_EQ(got, std::optional<std::string_view>(e.value));
        }
        if (e.verb == Verb::set && (e.flags & all) != 0) {
          EXPECT_EQ(read->values(e.section, e.key).size(), 1u);
        }
      }
    }
  }
}

// A UTF-16 profile stays UTF-16, with its mark and CR LF, and its other
// lines keep their bytes.
TEST(ModernEdits, AUtf16ProfileIsEditedInUtf16) {
  const std::string before =
      "[PHP]\r\n\xC3\xA4 = \xE4\xB8\xAD\r\nmemory_limit = 128M\r\n;x = 1\r\n";
  const std::string after =
      "[PHP]\r\n\xC3\xA4 = \xE4\xB8\xAD\r\nmemory_limit = 256M\r\nx = \xC3\xA9\r\n";
  for (test::Utf16Order order : {test::Utf16Order::little_endian, test::Utf16Order::big_endian}) {
    test::TempDir dir;
    dir.write("p.ini", test::utf16_stored(before, order));
    Edits edits;
    edits.set("PHP", "memory_limit", "256M").set("PHP", "x", "\xC3\xA9", uncomment);
    Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
    ASSERT_TRUE(applied) << applied.failure().message();
    EXPECT_EQ(dir.read("p.ini"), test::utf16_stored(after, order));
    Result<Profile> read = Profile::load(dir.file("p.ini"), Syntax::modern);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value("php", "\xC3\xA4"), "\xE4\xB8\xAD");
  }
}

TEST(ModernEdits, OptionsOfApply) {
  test::TempDir dir;
  Result<Applied> refused =
      quillbox::apply(dir.file("new.ini"), Edits().set("s", "k", "v"), {.create = false});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.failure().kind(), Error::missing);
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.ini")));
  Result<Applied> nothing = quillbox::apply(dir.file("new.ini"), Edits().unset("s", "k"));
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(nothing->written);
  EXPECT_EQ(nothing->results, std::vector<std::int16_t>{0});
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.ini")));
  Result<Applied> made =
      quillbox::apply(dir.file("new.ini"), Edits().set("s", "k", "v"),
                      {.create = true, .lock_timeout = std::chrono::milliseconds(100)});
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->written);
  EXPECT_EQ(dir.read("new.ini"), "[s]" + kNewLineEnd + "k = v" + kNewLineEnd);
}

TEST(ModernEdits, TextsThatCannotBeWrittenAndMixedBatchesAreRefused) {
  const std::vector<Edits> refused = {
      Edits().set("a", "k", "line\nbreak"),
      Edits().set("a", "k=", "v"),
      Edits().set("a", "#k", "v"),
      Edits().set("a", " k", "v"),
      Edits().set("a", "k", " v"),
      Edits().set("a]", "k", "v"),
      Edits().set("a", "", "v"),
      Edits().set("", "\xEF\xBB\xBFk", "v"),
      Edits().set("a", "k", "v").write("a", "k", "v"),
  };
  for (const Edits& edits : refused) {
    Result<Edited> edited = edit_text("[a]\n", edits);
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.failure().kind(), Error::refused);
  }
  Result<Edited> mixed = edit_text("", Edits().remove("a", "k").unset("a", "k"));
  ASSERT_FALSE(mixed);
  EXPECT_NE(mixed.failure().message().find("mixes classic and modern"), std::string::npos);
  EXPECT_EQ(Edits().set("a", "k", "v").syntax(), Syntax::modern);
  EXPECT_EQ(Edits().write("a", "k", "v").syntax(), Syntax::classic);
  EXPECT_EQ(Edits().set("a", "k", "v", all | existing)[0].flags, all | existing);
  // A request keeps the flags of a set, and no other verb takes them.
  const Request set{Verb::set, "a", "k", "v", {}, uncomment};
  EXPECT_EQ(Edits().add(set)[0].flags, uncomment);
  const Request write{Verb::write, "a", "k", "v", {}, uncomment};
  EXPECT_EQ(Edits().add(write)[0].flags, 0);
}

}  // namespace
}  // namespace quillbox
