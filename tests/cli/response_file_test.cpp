// Commands taken from a response file (@name, one word per line).
#include <gtest/gtest.h>

#include "cli/cli_support.h"
#include "support/utf16_stored.h"

namespace quillbox::test {
namespace {

const std::string kUnreadable = "Error; couldn't open the response file: ";

struct Case {
  std::string title;
  std::string contents;  // of the response file "cmd"
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

TEST(ResponseFile, WordsAreTakenOnePerLine) {
  const std::string long_key(20000, 'K');
  const std::vector<Case> cases = {
      {"plain", "read\ncolors.ini\nColors\nWidth\n", {"@cmd"}, 1, "10\n", ""},
      {"last line without line feed", "read\ncolors.ini\nColors\nWidth", {"@cmd"}, 1, "10\n", ""},
      {"CR LF line ends", "read\r\ncolors.ini\r\nColors\r\nWidth\r\n", {"@cmd"}, 1, "10\n", ""},
      {"byte-order mark", "\xEF\xBB\xBFread\ncolors.ini\nColors\nWidth\n", {"@cmd"}, 1, "10\n", ""},
      {"comment lines", ";read\nr\n; x\ncolors.ini\n;\nColors\nWidth\n", {"@cmd"}, 1, "10\n", ""},
      {"blanks belong to the word", "read\ncolors.ini\nColors\nName \n", {"@cmd"}, 1, "Blue\n", ""},
      {"empty line is an empty word", "read\ncolors.ini\nSizes\n\n", {"@cmd"}, 1, "Small\n", ""},
      {"two operands read the section", "read\ncolors.ini\nSizes\n", {"@cmd"}, 1, "Small=1\n", ""},
      {"extra lines are not used",
       "r\ncolors.ini\nColors\nWidth\nv\nd\nx\n",
       {"@cmd"},
       1,
       "10\n",
       ""},
      {"words after @name are not used",
       "r\ncolors.ini\nColors\nWidth\n",
       {"@cmd", "version", "x"},
       1,
       "10\n",
       ""},
      {"Ctrl-Z ends the text", "read\ncolors.ini\nSizes\x1aWidth\n", {"@cmd"}, 1, "Small=1\n", ""},
      {"a long line is one word", "read\nlong.ini\nS\n" + long_key + "\n", {"@cmd"}, 1, "v\n", ""},
      {"blank before the command word",
       " read\ncolors.ini\nColors\nWidth\n",
       {"@cmd"},
       3,
       "",
       "\nquillbox : I don't understand the command ' read' ...exiting.\n"
       "Enter 'quillbox' alone to get help.\n"},
      {"a line with @ is an ordinary word",
       "@cmd\n",
       {"@cmd"},
       3,
       "",
       "\nquillbox : I don't understand the command '@cmd' ...exiting.\n"
       "Enter 'quillbox' alone to get help.\n"},
      {"no word at all",
       "; only a comment\n",
       {"@cmd"},
       3,
       "",
       "\nquillbox : I don't understand the command '' ...exiting.\n"
       "Enter 'quillbox' alone to get help.\n"},
      {"too few operands",
       "d\ncolors.ini\nColors\n",
       {"@cmd"},
       4,
       "",
       "\nquillbox : The command 'd' needs more arguments than what's supplied...\n"
       "Enter quillbox' alone to get help.\n"},
      {"missing file", "", {"@missing"}, 5, "", kUnreadable + "missing\n"},
      {"@ alone names no file", "", {"@"}, 5, "", kUnreadable + "\n"},
      {"a directory cannot be read", "", {"@."}, 5, "", kUnreadable + ".\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ColorsDir dir;
    dir.write("cmd", c.contents);
    dir.write("long.ini", "[S]\n" + long_key + "=v\n");
    const Outcome result = run_in(dir, c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, native_new_lines(c.out));
    EXPECT_EQ(result.err, native_new_lines(c.err));
    EXPECT_EQ(dir.read("colors.ini"), fixture("colors.ini"));
  }
}

// The words of a response file in UTF-8 with its mark, or in UTF-16 with
// its mark or beginning with an ASCII character, are the same words; other
// UTF-16 without a mark is told, not taken.
TEST(ResponseFile, Utf16AndByteOrderMarks) {
  const std::string words = "read\r\nu.ini\r\n\xC3\x9C\r\nk\r\n";
  const std::string no_mark =
      "\nquillbox : the response file cmd holds UTF-16 without a byte-order mark; save it as "
      "UTF-8, or as UTF-16 with its mark...exiting.\n";
  const std::vector<Case> cases = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + words, {"@cmd"}, 1, "\xC3\xA4\n", ""},
      {"UTF-16LE with its mark",
       utf16_stored(words, Utf16Order::little_endian),
       {"@cmd"},
       1,
       "\xC3\xA4\n",
       ""},
      {"UTF-16BE with its mark",
       utf16_stored(words, Utf16Order::big_endian),
       {"@cmd"},
       1,
       "\xC3\xA4\n",
       ""},
      {"UTF-16LE without a mark",
       utf16_stored(words, Utf16Order::little_endian, false),
       {"@cmd"},
       1,
       "\xC3\xA4\n",
       ""},
      {"UTF-16BE without a mark",
       utf16_stored(words, Utf16Order::big_endian, false),
       {"@cmd"},
       1,
       "\xC3\xA4\n",
       ""},
      {"UTF-16LE without a mark, a comment first",
       utf16_stored(";c\n" + words, Utf16Order::little_endian, false),
       {"@cmd"},
       1,
       "\xC3\xA4\n",
       ""},
      {"UTF-16LE without a mark, not beginning with ASCII",
       utf16_stored("\xC3\x9C\n" + words, Utf16Order::little_endian, false),
       {"@cmd"},
       5,
       "",
       no_mark},
      {"UTF-16BE without a mark, not beginning with ASCII",
       utf16_stored("\xC3\x9C\n" + words, Utf16Order::big_endian, false),
       {"@cmd"},
       5,
       "",
       no_mark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    dir.write("cmd", c.contents);
    dir.write("u.ini", "[\xC3\x9C]\nk=\xC3\xA4\n");
    const Outcome result = run_in(dir, c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, native_new_lines(c.out));
    EXPECT_EQ(result.err, native_new_lines(c.err));
  }
}

TEST(ResponseFile, FileNameIsTheRestOfTheWordAfterOneAt) {
  ColorsDir dir;
  dir.write("@cmd", "version\n");
  const Outcome result = run_in(dir, {"@@cmd"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, native_new_lines("Quillbox v2.5\n"));
}

TEST(ResponseFile, ValueOperandFromStandardInput) {
  ColorsDir dir;
  dir.write("cmd", "read\ncolors.ini\nColors\nWidth\n-\n");
  EXPECT_EQ(run_in(dir, {"@cmd"}, "word\n").out, native_new_lines("10\n"));
  const Outcome ended = run_in(dir, {"@cmd"});
  EXPECT_EQ(ended.status, 4);
  EXPECT_EQ(ended.out, "");
}

}  // namespace
}  // namespace quillbox::test
