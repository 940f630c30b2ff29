// Names and words as messages show them: every control character escaped,
// every other byte kept; and the library's failure messages, which show the
// names they repeat so.
#include <gtest/gtest.h>

#include <filesystem>
#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>
#include <quillbox/reading.hpp>
#include <quillbox/result.hpp>
#include <string>

#include "profile/api/carry_out.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using namespace std::string_literals;

TEST(EscapeControls, ControlsAreEscapedAndEveryOtherByteKept) {
  const struct {
    const char* what;
    std::string text;
    std::string shown;
  } cases[] = {
      {"a plain name", "app.ini", "app.ini"},
      {"a Windows path keeps its backslashes", "C:\\new\\x.ini", "C:\\new\\x.ini"},
      {"blanks, quotes and punctuation", " a 'b' \"c\" ~", " a 'b' \"c\" ~"},
      {"tab, line feed, carriage return by name", "a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"other C0 bytes in hex", "\x01\x07\x1b[2J\x1f"s, "\\x01\\x07\\x1b[2J\\x1f"},
      {"a NUL", "a\0b"s, "a\\x00b"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"UTF-8 beyond ASCII is kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
      {"a C1 control in UTF-8", "a\xc2\x9b;m", "a\\xc2\\x9b;m"},
      {"the first and last C1 controls", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
      {"U+00A0 is no control", "\xc2\xa0", "\xc2\xa0"},
      {"a C1 byte of no character", "a\x9b;m", "a\\x9b;m"},
      {"a Latin-1 letter of no character is kept", "caf\xe9", "caf\xe9"},
      {"a character cut short at the end", "a\xe2\x82", "a\xe2\\x82"},
      {"a surrogate's form is kept", "\xed\xa0\x80", "\xed\xa0\x80"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(escape_controls(c.text), c.shown);
  }
}

TEST(EscapeControls, TheResultHoldsNoControlByte) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte.push_back(static_cast<char>(byte));
  const std::string shown = escape_controls(every_byte + "\xc2\x85" + every_byte);
  for (char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE(byte < 0x20 || byte == 0x7f) << static_cast<int>(byte);
  }
  EXPECT_EQ(shown.find("\xc2\x85"), std::string::npos);
}

#ifndef _WIN32
// A name that would forge a second message and clear the screen.
const std::string kForged =
    "x\nquillbox : cannot replace 'app.ini': Permission denied\x1b]0;t\a\x1b[2J";
const std::string kShown =
    "x\\nquillbox : cannot replace 'app.ini': Permission denied\\x1b]0;t\\x07\\x1b[2J";

TEST(EscapeControls, TheLibrarysMessagesShowTheNameEscaped) {
  test::TempDir dir;
  const std::string name = dir.file(kForged);
  const std::string shown = dir.file(kShown);
  std::filesystem::create_directory(FileName::from_utf8(name).path());
  const FileName file = FileName::from_utf8(name);

  const Result<Profile> loaded = Profile::load(file);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.message(), "cannot read '" + shown + "': Is a directory");

  const Result<std::optional<std::string>> found = value(file, "S", "k");
  ASSERT_FALSE(found);
  EXPECT_EQ(found.message(), "cannot read '" + shown + "': Is a directory");

  Edits edits;
  edits.write("S", "k", "v");
  const Result<Applied> applied = apply(file, edits);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.message(), "cannot replace '" + shown + "': Is a directory");

  const FileName target = FileName::from_utf8(dir.file("t.ini"));
  const FileName missing = FileName::from_utf8(dir.file(kForged + ".ini"));
  const Result<std::int16_t> merged = carry_out_merge(target, missing);
  ASSERT_FALSE(merged);
  EXPECT_EQ(merged.message(), "nothing to merge: '" + dir.file(kShown) + ".ini' does not exist");
}
#endif

}  // namespace
}  // namespace quillbox
