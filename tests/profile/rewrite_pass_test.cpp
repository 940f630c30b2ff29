#include "profile/write/rewrite_pass.h"

#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <string>
#include <vector>

#include "pass_harness.h"
#include "support/native_new_lines.h"
#include "text/line_reader.h"
#include "text/line_writer.h"
#include "text_file.h"

namespace quillbox {
namespace {

using test::join_lines;
using test::run_rewrite;
using Lines = std::vector<std::string>;
using M = Verb;

// One request and its outcome, with lines written without their ends. The fields with defaults
// stand last, so that a case names a key, value or section only where it differs from k, v and S.
struct Case {
  const char* what;
  Lines old_lines;
  M mode;
  Lines new_lines;
  // What the number means depends on the mode: mostly the length of the value, for commenting out
  // a key the count of lines changed, and 0 for removing a key or section.
  std::int16_t result;
  const char* key = "k";
  const char* value = "v";
  const char* section = "S";
};

// Blank lines are held back until the next line decides their place. In "held-back line goes
// behind comment" the blank line after a=1 waits, "; note" is written first, then the blank line,
// then b=v. If the section ends first, the new line goes in front of them: a=1, k=v, blank, [T].
// Appending v reports 1, the added part only. Quoting abc reports 5 when it replaces a line, 3 + 2
// for the quotes, but 3 when it adds one.
const Case kCases[] = {
    // Mode 0: the first key line of the key is replaced, else a line is added.
    {"empty profile", {}, M::write, {"", "[S]", "k=v"}, 1},
    {"only the first of two", {"[S]", "k=1", "k=1"}, M::write, {"[S]", "k=v", "k=1"}, 1},
    {"indent kept, caller's case", {"[S]", "   K=old"}, M::write, {"[S]", "   k=v"}, 1},
    {"blank before = is part of the key",
     {"[S]", "k = old"},
     M::write,
     {"[S]", "k = old", "k=v"},
     1},
    {"comment line never matches", {"[S]", ";k=old"}, M::write, {"[S]", ";k=old", "k=v"}, 1},
    {"held-back line goes behind comment",
     {"[S]", "a=1", "", "; note", "b=2"},
     M::write,
     {"[S]", "a=1", "; note", "", "b=v"},
     1,
     "b"},
    {"new line in front of blank lines that close the section",
     {"[S]", "a=1", "", "[T]"},
     M::write,
     {"[S]", "a=1", "k=v", "", "[T]"},
     1},
    {"last section: trailing blank lines dropped",
     {"[S]", "a=1", "", "  "},
     M::write,
     {"[S]", "a=1", "k=v"},
     1},
    {"held back behind a comment at the end",
     {"[S]", "a=1", "", ";c"},
     M::write,
     {"[S]", "a=1", ";c", "k=v"},
     1},
    {"blank lines go back as empty lines", {"[S]", " \t ", "k=1"}, M::write, {"[S]", "", "k=v"}, 1},
    {"only the first section of the name",
     {"[S]", "a=1", "[T]", "[S]", "k=1"},
     M::write,
     {"[S]", "a=1", "k=v", "[T]", "[S]", "k=1"},
     1},
    {"no such section: added at the end",
     {"[A]", "x=1"},
     M::write,
     {"[A]", "x=1", "", "[S]", "k=v"},
     1},
    {"header matched without case, copied as is", {"[s]", "k=1"}, M::write, {"[s]", "k=v"}, 1},
    {"blanks inside brackets belong to the name",
     {"[ S ]", "k=1"},
     M::write,
     {"[ S ]", "k=1", "", "[S]", "k=v"},
     1},
    {"lines before the section copied",
     {"x", ";c", "k=1", " [S]", "[S]"},
     M::write,
     {"x", ";c", "k=1", " [S]", "[S]", "k=v"},
     1},
    {"empty value", {"[S]", "k=1"}, M::write, {"[S]", "k="}, 0, "k", ""},
    // Lines with text are never held back, moved or lost.
    {"text line stays, example",
     {"[S]", "a=1", "  more", "", "[T]"},
     M::write,
     {"[S]", "a=1", "  more", "k=v", "", "[T]"},
     1},
    {"text line writes back held blank lines",
     {"[S]", "a=1", "", "text", "  "},
     M::write,
     {"[S]", "a=1", "", "text", "k=v"},
     1},
    {"indented comment is text", {"[S]", "  ;x", "k=1"}, M::write, {"[S]", "  ;x", "k=v"}, 1},
    // Mode 1: new value in front of the old one.
    {"insert", {"[S]", "k=  old"}, M::prepend, {"[S]", "k=vold"}, 1},
    {"insert into empty value", {"[S]", "k="}, M::prepend, {"[S]", "k=v"}, 1},
    {"insert adds", {"[S]"}, M::prepend, {"[S]", "k=v"}, 1},
    // Mode 2: value behind the old line.
    {"append", {"[S]", "k= old "}, M::append, {"[S]", "k= old v"}, 1},
    {"append keeps the line's own text",
     {"[S]", " K =1", "K=x"},
     M::append,
     {"[S]", " K =1", "K=xv"},
     1,
     "K"},
    {"append adds", {"[S]", "a=1"}, M::append, {"[S]", "a=1", "k=v"}, 1},
    // Mode 3: quoted.
    {"quoted replaces: plus 2",
     {"[S]", " k=old"},
     M::write_quoted,
     {"[S]", " k=\"abc\""},
     5,
     "k",
     "abc"},
    {"quoted adds", {"[S]"}, M::write_quoted, {"[S]", "k=\"abc\""}, 3, "k", "abc"},
    {"quoted adds a section", {}, M::write_quoted, {"", "[S]", "k=\"v\""}, 1},
    // Mode 4: at the top of the section, without looking for the key.
    {"blind after opening comments",
     {"[S]", "; c", "a=1"},
     M::write_blind,
     {"[S]", "; c", "k=v", "a=1"},
     1},
    {"blind before next header", {"[S]", "[T]"}, M::write_blind, {"[S]", "k=v", "[T]"}, 1},
    {"blind duplicates", {"[S]", "k=1"}, M::write_blind, {"[S]", "k=v", "k=1"}, 1},
    {"blind takes the indent", {"[S]", "\t a=1"}, M::write_blind, {"[S]", "\t k=v", "\t a=1"}, 1},
    {"blind before a blank line", {"[S]", "", "a=1"}, M::write_blind, {"[S]", "k=v", "", "a=1"}, 1},
    {"blind at the end", {"[S]"}, M::write_blind, {"[S]", "k=v"}, 1},
    {"blind adds a section", {"[T]"}, M::write_blind, {"[T]", "", "[S]", "k=v"}, 1},
    // Mode 5: pair.
    {"pair present, case of A-Z ignored",
     {"[S]", "k=V", "a=1"},
     M::write_pair,
     {"[S]", "k=V", "a=1"},
     1},
    {"pair with other value: added at the end",
     {"[S]", "k=v ", "", "[T]"},
     M::write_pair,
     {"[S]", "k=v ", "k=v", "", "[T]"},
     1},
    {"pair found second", {"[S]", "k=1", "k=v"}, M::write_pair, {"[S]", "k=1", "k=v"}, 1},
    {"pair adds a section", {}, M::write_pair, {"", "[S]", "k=v"}, 1},
    // Mode 6: comment out every key line of the key.
    {"comment key twice",
     {"[S]", "k=1", "k=2", "[T]", "k=3"},
     M::comment_out,
     {"[S]", ";k=1", ";k=2", "[T]", "k=3"},
     2,
     "k",
     ""},
    {"comment key once", {"[S]", "  k=1"}, M::comment_out, {"[S]", ";  k=1"}, 1, "k", ""},
    {"comment key absent", {"[S]", "a=1", ""}, M::comment_out, {"[S]", "a=1"}, 0, "k", ""},
    {"comment key, no section", {"[T]"}, M::comment_out, {"[T]"}, 0, "k", ""},
    // Mode 7: drop the first key line of the key.
    {"delete first", {"[S]", "k=1", "k=2"}, M::remove, {"[S]", "k=2"}, 0, "k", ""},
    {"delete keeps blank lines",
     {"[S]", "", "k=1", "a=1"},
     M::remove,
     {"[S]", "", "a=1"},
     0,
     "k",
     ""},
    {"delete absent", {"[S]", "a=1"}, M::remove, {"[S]", "a=1"}, 0, "k", ""},
    // Mode 8: drop the first key line with the value.
    {"delete pair first only",
     {"[S]", "k=1", "k=v", "k=V"},
     M::delete_pair,
     {"[S]", "k=1", "k=V"},
     1},
    {"delete pair absent", {"[S]", "k=1"}, M::delete_pair, {"[S]", "k=1"}, 1},
    // Mode 9: comment out every key line with the value.
    {"comment pair",
     {"[S]", "k=v", "k=1", "k=V"},
     M::comment_pair,
     {"[S]", ";k=v", "k=1", ";k=V"},
     1},
    // Mode 10: the section's header and key lines go.
    {"delete section",
     {"[S]", "; c", "a=1", "", "b=2", "[T]"},
     M::remove_section,
     {"; c", "", "[T]"},
     0,
     "",
     ""},
    {"delete last section",
     {"[A]", "x=1", "[S]", ";c", "a=1", ""},
     M::remove_section,
     {"[A]", "x=1", ";c"},
     0,
     "",
     ""},
    {"delete section drops text lines, keeps blank ones",
     {"[S]", "a=1", "", "text", "  ; indented", "", "[T]"},
     M::remove_section,
     {"", "", "[T]"},
     0,
     "",
     ""},
    {"delete section, only the first",
     {"[S]", "[S]", "a=1"},
     M::remove_section,
     {"[S]", "a=1"},
     0,
     "",
     ""},
    {"delete section absent", {"[T]", "a=1"}, M::remove_section, {"[T]", "a=1"}, 0, "", ""},
};

// Runs each case on both copy paths against a single expected text, so a shortcut in one path that
// changes the output shows up here. The message names the case, not the path.
TEST(RewritePass, FollowsItsRulesForEveryMode) {
  for (const Case& c : kCases) {
    Request request{c.mode, c.section, c.key, c.value, {}};
    for (CopyPath path : {CopyPath::in_blocks, CopyPath::line_by_line}) {
      test::PassOutput output = run_rewrite(join_lines(c.old_lines), request, path);
      // An empty profile shows no line end yet: it takes the system's.
      const std::string line_end = c.old_lines.empty() ? test::native_new_lines("\n") : "\n";
      EXPECT_EQ(output.text, join_lines(c.new_lines, line_end)) << c.what;
      EXPECT_EQ(output.result, c.result) << c.what;
    }
  }
}

// Holds whole texts instead of lines, for what a line list cannot express: a missing last line
// feed, mixed line ends, or a stray CR. The texts are std::string because one of them contains a
// NUL.
struct TextCase {
  const char* what;
  std::string old_text;
  std::string new_text;
};

// In all but one of these texts k is absent and k=v is added at the end of [S], so the rest of the
// output shows how the existing lines were carried over.
TEST(RewritePass, CarriesLinesWholeAndKeepsLineEnds) {
  using namespace std::string_literals;
  // Longer than 65535 characters, so neither a 16-bit length nor a 64 KB buffer could hold the
  // line whole.
  const std::string long_value(70000, 'x');
  // The end of the first line is used for the whole output, copied lines included: "[S]\r\na=1\n"
  // comes out with CR LF throughout. A CR counts as a line end only before a line feed or at the
  // very end of the text. Ctrl-Z drops itself and all that follows, so [T] disappears. A
  // byte-order mark does not hide the header behind it, or a second [S] would be added. The NUL
  // texts need the s suffix, since a plain literal would stop at the NUL.
  const TextCase cases[] = {
      {"last line without line feed", "[S]\na=1", "[S]\na=1\nk=v\n"},
      {"replaced last line without line feed", "[S]\nk=1", "[S]\nk=v\n"},
      {"CR at the very end ends the line", "[S]\na=1\r", "[S]\na=1\nk=v\n"},
      {"CR inside a line stays", "[S]\na=1\rb\n", "[S]\na=1\rb\nk=v\n"},
      {"NUL carried", "[S]\na=\0b\n"s, "[S]\na=\0b\nk=v\n"s},
      {"Ctrl-Z ends the text", "[S]\na=1\n\x1a[T]\n", "[S]\na=1\nk=v\n"},
      {"CR LF kept", "[S]\r\na=1\r\n\r\n[T]\r\n", "[S]\r\na=1\r\nk=v\r\n\r\n[T]\r\n"},
      {"first line decides the line ends", "[S]\r\na=1\n", "[S]\r\na=1\r\nk=v\r\n"},
      {"LF when the first line has LF", "[S]\na=1\r\n", "[S]\na=1\nk=v\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[S]\n", "\xEF\xBB\xBF[S]\nk=v\n"},
      {"long line whole", "[S]\na=" + long_value + "\n", "[S]\na=" + long_value + "\nk=v\n"},
  };
  Request request{M::write, "S", "k", "v", {}};
  for (const TextCase& c : cases) {
    for (CopyPath path : {CopyPath::in_blocks, CopyPath::line_by_line}) {
      EXPECT_EQ(run_rewrite(c.old_text, request, path).text, c.new_text) << c.what;
    }
  }
}

}  // namespace
}  // namespace quillbox
