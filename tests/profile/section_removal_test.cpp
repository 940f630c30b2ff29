// Deleting a section, by delete_profile_section, carry_out and a batch: its
// header, key lines and text lines go; its comment lines and blank lines
// stay where the rules of the write put them.
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <quillbox/edits.hpp>
#include <string>
#include <vector>

#include "profile/api/carry_out.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::TempDir;

struct Case {
  const char* what;
  const char* before;
  const char* after;  // once section S is deleted
};

const Case kCases[] = {
    {"continuation line", "[A]\nx=1\n[S]\n; about S\na=1\n  more\n[T]\ny=2\n",
     "[A]\nx=1\n; about S\n[T]\ny=2\n"},
    {"blank lines stay, text lines and indented comments go",
     "[A]\nx=1\n[S]\n; about S\n\na=1\n  more\n\n\ttext\n  ; indented\n\n[T]\ny=2\n",
     "[A]\nx=1\n; about S\n\n\n\n[T]\ny=2\n"},
    {"last section: blank lines at its end go too", "[A]\nx=1\n\n[S]\n  more\n\n; c\n\n",
     "[A]\nx=1\n\n; c\n"},
    {"CR LF", "[S]\r\ntext\r\n\r\n[T]\r\n", "\r\n[T]\r\n"},
    {"only the first section of the name", "[S]\ntext\n[S]\nmore\n", "[S]\nmore\n"},
    {"nothing left", "[S]\r\ntext\r\n", ""},
};

TEST(SectionRemoval, DeleteProfileSectionDropsTextLines) {
  for (const Case& c : kCases) {
    TempDir dir;
    dir.write("p.ini", c.before);
    EXPECT_EQ(delete_profile_section("S", dir.file("p.ini").c_str()), 0) << c.what;
    EXPECT_EQ(dir.read("p.ini"), c.after) << c.what;
  }
}

TEST(SectionRemoval, CarryOutDropsTextLines) {
  for (const Case& c : kCases) {
    TempDir dir;
    dir.write("p.ini", c.before);
    Result<std::int16_t> result =
        carry_out(FileName::from_utf8(dir.file("p.ini")), {Verb::remove_section, "S", {}, {}, {}});
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(*result, 0) << c.what;
    EXPECT_EQ(dir.read("p.ini"), c.after) << c.what;
  }
}

TEST(SectionRemoval, ABatchDropsTextLines) {
  for (const Case& c : kCases) {
    TempDir dir;
    dir.write("p.ini", c.before);
    Edits edits;
    edits.remove_section("S");
    Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
    ASSERT_TRUE(applied) << c.what;
    EXPECT_EQ(applied->results, std::vector<std::int16_t>{0}) << c.what;
    EXPECT_EQ(dir.read("p.ini"), c.after) << c.what;
  }
}

// What is left of the section joins the one above, which later edits of the
// batch then change.
TEST(SectionRemoval, ABatchWritesBehindWhatIsLeft) {
  TempDir dir;
  dir.write("p.ini", kCases[0].before);
  Edits edits;
  edits.remove_section("S").write("A", "n", "1");
  Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->results, (std::vector<std::int16_t>{0, 1}));
  EXPECT_EQ(dir.read("p.ini"), "[A]\nx=1\n; about S\nn=1\n[T]\ny=2\n");
}

}  // namespace
}  // namespace quillbox
