// The C++ interface on UTF-16 profiles: reading gives what the same text in
// UTF-8 gives, in UTF-8; a batch of edits leaves the text the UTF-8 one is
// left, in UTF-16; a text without a UTF-16 form refuses the batch.
#include <gtest/gtest.h>

#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>
#include <quillbox/reading.hpp>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/utf16_stored.h"

namespace quillbox {
namespace {

using test::TempDir;
using test::utf16_stored;
using test::Utf16Order;

const std::string kBom = "\xEF\xBB\xBF";
const std::string kProfile =
    "[S]\r\n"
    "k=v\r\n"
    "; \xF0\x9F\x98\x80 \xED\xB0\x80\r\n"  // astral, and an unpaired low surrogate
    "[T]\r\n"
    "\xC3\xA4=\xE4\xB8\xAD\r\n"
    "z=\xED\xA0\x80\r\n"
    "list=1,2\r\n"
    "last=\xF0\x9F\x98\x80";

// A profile stored twice: in UTF-16, and as the same text in UTF-8.
struct Pair {
  explicit Pair(Utf16Order order) {
    dir.write("16.ini", utf16_stored(kProfile, order));
    dir.write("8.ini", kBom + kProfile);
  }
  std::filesystem::path utf16() const { return FileName::from_utf8(dir.file("16.ini")).path(); }
  std::filesystem::path utf8() const { return FileName::from_utf8(dir.file("8.ini")).path(); }

  TempDir dir;
};

std::vector<std::string> copied(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

TEST(Utf16Api, ReadingGivesWhatTheUtf8TextGives) {
  for (Utf16Order order : {Utf16Order::little_endian, Utf16Order::big_endian}) {
    Pair pair(order);
    Result<Profile> utf16 = Profile::load(pair.utf16());
    Result<Profile> utf8 = Profile::load(pair.utf8());
    ASSERT_TRUE(utf16 && utf8);
    EXPECT_EQ(copied(utf16->sections()), copied(utf8->sections()));
    EXPECT_EQ(copied(utf16->keys("T")), copied(utf8->keys("T")));
    for (std::string_view key : utf8->keys("T")) {
      EXPECT_EQ(utf16->value("T", key), utf8->value("T", key)) << key;
      EXPECT_EQ(*quillbox::value(pair.utf16(), "T", key), *quillbox::value(pair.utf8(), "T", key));
    }
    EXPECT_EQ(utf16->value("T", "\xC3\xA4"), "\xE4\xB8\xAD");
    EXPECT_EQ(*read_lines(pair.utf16()), *read_lines(pair.utf8()));
    std::vector<std::string> lines[2];
    const std::filesystem::path files[2] = {pair.utf16(), pair.utf8()};
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(visit_key_lines(files[i], "T", [&](std::string_view line) {
        lines[i].emplace_back(line);
        return true;
      }));
    }
    EXPECT_EQ(lines[0], lines[1]);
  }
}

TEST(Utf16Api, ABatchLeavesWhatItLeavesInUtf8) {
  Edits edits;
  edits.write("S", "k", "ne\xC3\xBC")
      .remove("T", "\xC3\xA4")
      .add_to_list("T", "list", "\xC3\xA9")
      .write("Neu", "k", "\xF0\x9F\x98\x80")
      .write_blind("T", "b", "\xE5\x80\xBC")
      .remove_section("S");
  for (Utf16Order order : {Utf16Order::little_endian, Utf16Order::big_endian}) {
    Pair pair(order);
    Result<Applied> utf16 = apply(pair.utf16(), edits);
    Result<Applied> utf8 = apply(pair.utf8(), edits);
    ASSERT_TRUE(utf16 && utf8);
    EXPECT_EQ(utf16->results, utf8->results);
    const std::string after = pair.dir.read("8.ini");
    ASSERT_EQ(after.substr(0, 3), kBom);
    EXPECT_EQ(pair.dir.read("16.ini"), utf16_stored(after.substr(3), order));
  }
}

TEST(Utf16Api, TextWithoutUtf16FormRefusesTheBatch) {
  Pair pair(Utf16Order::little_endian);
  const std::string before = pair.dir.read("16.ini");
  for (std::string_view value : {"\xFF", "\xE4\xB8", "\xED\xA0\x80\xED\xB0\x80"}) {
    Edits edits;
    edits.write("S", "k", "ok").write("T", "k", value);
    Result<Applied> applied = apply(pair.utf16(), edits);
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error(), Error::refused);
    EXPECT_EQ(pair.dir.read("16.ini"), before);
  }
}

// An edit that puts a text without a UTF-16 form into the profile refuses
// the batch, as it is refused on its own, even when a later edit takes the
// text out again; an edit that changes nothing puts no text in.
TEST(Utf16Api, TextWithoutUtf16FormRefusesTheBatchThatUndoesIt) {
  const struct {
    const char* what;
    Edits edits;
  } undone[] = {
      {"appended, then written over", Edits().append("S", "k", "\x80").write("S", "k", "2")},
      {"a value, then its key removed", Edits().write("S", "n", "\xFF").remove("S", "n")},
      {"a key, then removed", Edits().write("S", "\xE4\xB8", "1").remove("S", "\xE4\xB8")},
      {"a section, then removed",
       Edits().write("\xFF", "k", "1").remove_section("\xFF").write("S", "k", "2")},
      {"a list element, then the list written over",
       Edits().add_to_list("T", "list", "\xC3").write("T", "list", "3")},
      {"two surrogates, then written over",
       Edits().write("T", "z", "\xED\xA0\x80\xED\xB0\x80").write("T", "z", "1")},
  };
  for (Utf16Order order : {Utf16Order::little_endian, Utf16Order::big_endian}) {
    Pair pair(order);
    const std::string before = pair.dir.read("16.ini");
    for (const auto& c : undone) {
      SCOPED_TRACE(c.what);
      Result<Applied> applied = apply(pair.utf16(), c.edits);
      EXPECT_TRUE(!applied && applied.error() == Error::refused);
      EXPECT_EQ(pair.dir.read("16.ini"), before);
      Result<Edited> edited = edit_text(before, c.edits);
      EXPECT_TRUE(!edited && edited.error() == Error::refused);
    }
    Edits unchanged;
    unchanged.remove("S", "\xFF").remove_section("\xFF").remove_from_list("T", "list", "\xFF");
    unchanged.write("S", "k", "2");
    Result<Applied> utf16 = apply(pair.utf16(), unchanged);
    Result<Applied> utf8 = apply(pair.utf8(), unchanged);
    ASSERT_TRUE(utf16 && utf8);
    EXPECT_EQ(utf16->results, utf8->results);
    EXPECT_EQ(utf16->changed, utf8->changed);
    const std::string after = pair.dir.read("8.ini");
    EXPECT_EQ(pair.dir.read("16.ini"), utf16_stored(after.substr(kBom.size()), order));
  }
}

}  // namespace
}  // namespace quillbox
