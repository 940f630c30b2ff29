// The merge command end to end: exit status and the target afterwards.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/native_new_lines.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

struct Case {
  const char* what;
  std::optional<std::string> source;  // nullopt: no source file
  std::optional<std::string> target;  // nullopt: no target file
  int status;
  std::optional<std::string> after;  // the target afterwards; nullopt: none
};

const Case kCases[] = {
    {"a missing target is created", "[A]\nx=1\ny=2\n[B]\nz=3\n", std::nullopt, 1,
     native_new_lines("[A]\nx=1\ny=2\n\n[B]\nz=3\n")},
    {"an empty value is copied and the walk goes on", "[A]\nx=\ny=2\n[B]\nz=3\n", std::nullopt, 1,
     native_new_lines("[A]\nx=\ny=2\n\n[B]\nz=3\n")},
    {"a section without keys creates nothing", "[A]\n; note\n", std::nullopt, 1, std::nullopt},
    {"an empty section name is skipped", "[]\nw=0\n[A]\nx=1\n[]\n[B]\nz=3\n", std::nullopt, 1,
     native_new_lines("[A]\nx=1\n\n[B]\nz=3\n")},
    {"only the first occurrence of a section is read", "[A]\nx=1\n[B]\nq=1\n[a]\ny=2\n",
     "[A]\nx=0\n", 1, "[A]\nx=1\n\n[B]\nq=1\n"},
    {"a duplicate key is copied with its first value", "[A]\nk=1\nK=2\n", "[A]\nk=0\n", 1,
     "[A]\nK=1\n"},
    {"an empty key name is skipped", "[A]\n=5\ny=2\n", std::nullopt, 1,
     native_new_lines("[A]\ny=2\n")},
    {"a key that begins with ; is skipped, also in a repeated section", "[A]\n  ;c=1\nx=1\n[a]\n",
     std::nullopt, 1, native_new_lines("[A]\nx=1\n")},
    {"a section whose name holds a CR is skipped", "[A\rB]\nx=1\n[C]\ny=2\n", std::nullopt, 1,
     native_new_lines("[C]\ny=2\n")},
    {"a key that begins with [ is skipped", "[A]\n  [x=1\ny=2\n", std::nullopt, 1,
     native_new_lines("[A]\ny=2\n")},
    {"blanks before = belong to the key", "[A]\nx =   value\n", "[A]\nx=old\n", 1,
     "[A]\nx=old\nx =value\n"},
    {"comments and text are not copied", "; top\nk=0\n[A]\n; c\ntext\nx=1\n", std::nullopt, 1,
     native_new_lines("[A]\nx=1\n")},
    {"existing keys replaced, new ones placed as the plain write places them",
     "[A]\nx=1\nn=2\n[C]\nc=3\n", "[A]\n  X = 0\nx=0\n\n; end of A\n\n[B]\nb=0\n", 1,
     "[A]\n  X = 0\nx=1\n; end of A\nn=2\n\n\n[B]\nb=0\n\n[C]\nc=3\n"},
    {"line ends and byte-order mark of the target are kept", "[A]\nx=1\n",
     "\xEF\xBB\xBF[A]\r\ny=0\r\n", 1, "\xEF\xBB\xBF[A]\r\ny=0\r\nx=1\r\n"},
    {"a missing source copies nothing", std::nullopt, "[A]\nx=0\n", 0, "[A]\nx=0\n"},
    {"a source without headers copies nothing", "x=1\n", std::nullopt, 0, std::nullopt},
    {"a source whose only header is empty", "[]\nx=1\n", std::nullopt, 1, std::nullopt},
};

TEST(MergeCommand, Cases) {
  for (const Case& c : kCases) {
    TempDir dir;
    if (c.source) dir.write("source.ini", *c.source);
    if (c.target) dir.write("target.ini", *c.target);
    Outcome result =
        launch({.args = {"merge", "target.ini", "source.ini"}, .directory = dir.path()});
    EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.err;
    ASSERT_EQ(dir.exists("target.ini"), c.after.has_value()) << c.what;
    if (c.after) {
      EXPECT_EQ(dir.read("target.ini"), *c.after) << c.what;
    }
  }
}

TEST(MergeCommand, CopiesLongValuesWhole) {
  TempDir dir;
  std::string value(5000, 'v');
  dir.write("source.ini", "[A]\nx=" + value + "\n");
  dir.write("target.ini", "[A]\nx=old\n");
  Outcome result = launch({.args = {"m", "target.ini", "source.ini"}, .directory = dir.path()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(dir.read("target.ini"), "[A]\nx=" + value + "\n");
}

// The peak-memory meter is POSIX's.
#ifndef _WIN32
// A source of `sections` sections of 50 keys, about 1 KB each, with an
// empty line between sections: as a merge into a missing target lays it out.
std::string source_of(int sections) {
  std::string text;
  for (int s = 0; s < sections; ++s) {
    if (s > 0) text.append("\n");
    text.append("[s").append(std::to_string(s)).append("]\n");
    for (int k = 0; k < 50; ++k) {
      text.append("k").append(std::to_string(k)).append("=value-").append(std::to_string(k));
      text.append("\n");
    }
  }
  return text;
}

// The source is held once, with a small index; the target is streamed, and
// so are the sections that the merge adds to it.
TEST(MergeCommand, HoldsTheSourceOnce) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own memory is in the figure: skipped";
  TempDir dir;
  const std::string source = source_of(16000);
  dir.write("source.ini", source);
  dir.write("same.ini", source);
  const long bound_kb = static_cast<long>(source.size() / 1024 * 3 / 2) + 16 * 1024;
  for (const char* target : {"same.ini", "new.ini"}) {
    Outcome result = launch(
        {.args = {"merge", target, "source.ini"}, .directory = dir.path(), .measure_memory = true});
    EXPECT_EQ(result.status, 1) << target << "\n" << result.err;
    EXPECT_TRUE(dir.read(target) == source) << target;
    EXPECT_LE(result.peak_memory_kb, bound_kb) << target;
  }
}
#endif

TEST(MergeCommand, TargetThatCannotBeWrittenGivesZero) {
  TempDir dir;
  dir.write("source.ini", "[A]\nx=1\n");
  Outcome missing_dir =
      launch({.args = {"merge", "no/such/t.ini", "source.ini"}, .directory = dir.path()});
  EXPECT_EQ(missing_dir.status, 0);
  Outcome directory = launch({.args = {"merge", ".", "source.ini"}, .directory = dir.path()});
  EXPECT_EQ(directory.status, 0);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"source.ini"});
}

}  // namespace
}  // namespace quillbox::test
