// edit_text(): a batch carried out on a profile's bytes in memory, as apply()
// carries it out on a file with those bytes, in the forms of text that the
// generated profiles of the batch differential test do not take.
#include <gtest/gtest.h>

#include <quillbox/edits.hpp>
#include <string>

#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::TempDir;

struct TextCase {
  const char* name;
  std::string text;
};

TEST(EditText, MakesWhatApplyMakesOfTheSameBytes) {
  const TextCase cases[] = {
      {"UTF-16LE with its mark", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0"
                                             "1\0\r\0\n\0",
                                             20)},
      {"UTF-16BE with its mark", std::string("\xFE\xFF\0[\0A\0]\0\n\0k\0=\0"
                                             "1\0\n",
                                             18)},
      {"UTF-16 with an odd last byte", std::string("\xFF\xFE[\0A\0]\0\n\0!", 11)},
      {"Ctrl-Z and what follows it", "[A]\nk=1\n\x1A[B]\nz=9\n"},
      {"a lone CR at the end", "[A]\nk=1\r"},
      {"NUL in a line", std::string("[A]\nk=a\0b\nj=2\n", 15)},
      {"no line end at all", "[A]"},
      {"empty", ""},
  };
  Edits edits;
  edits.write("A", "k", "v\xC3\xA9").remove("A", "j").add_to_list("B", "l", "x");
  TempDir dir;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("p.ini", c.text);
    const Result<Applied> applied = quillbox::apply(dir.file("p.ini"), edits);
    const Result<Edited> edited = edit_text(c.text, edits);
    ASSERT_TRUE(applied) << applied.message();
    ASSERT_TRUE(edited) << edited.message();
    EXPECT_EQ(edited->text, dir.read("p.ini"));
    EXPECT_EQ(edited->applied.results, applied->results);
    EXPECT_EQ(edited->applied.changed, applied->changed);
    EXPECT_EQ(edited->applied.written, applied->written);
  }
}

TEST(EditText, LeavesTheBytesAsTheyAreWhenNothingChanges) {
  const std::string text = "[A]\r\nk = 1 \r\n;c\r\n\x1Atail";
  // A batch that would not have replaced the profile: none, or list edits
  // that find nothing to do.
  for (const Edits& edits :
       {Edits(), Edits().remove_from_list("A", "k", "9").remove_from_list("Z", "k", "1")}) {
    const Result<Edited> edited = edit_text(text, edits);
    ASSERT_TRUE(edited) << edited.message();
    EXPECT_EQ(edited->text, text);
    EXPECT_FALSE(edited->applied.written);
    EXPECT_EQ(edited->applied.changed, std::vector<bool>(edits.size(), false));
  }
}

TEST(EditText, RefusesWhatApplyRefuses) {
  struct Refusal {
    const char* name;
    std::string text;
    Edits edits;
  };
  const Refusal cases[] = {
      {"a line feed in a value", "[A]\n", Edits().write("A", "k", "a\nb")},
      {"a key holding =", "[A]\n", Edits().write("A", "k=x", "1")},
      {"bytes that are not UTF-8 for a UTF-16 text", std::string("\xFF\xFE[\0A\0]\0\n\0", 10),
       Edits().write("A", "k", "\xFF")},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<Edited> edited = edit_text(c.text, c.edits);
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error(), Error::refused);
    EXPECT_EQ(edited.message().rfind("cannot edit the text: ", 0), 0u) << edited.message();
  }
}

}  // namespace
}  // namespace quillbox
