#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <filesystem>
#include <quillbox/file_name.hpp>
#include <string>
#include <vector>

#include "support/native_new_lines.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::native_new_lines;
using test::TempDir;
using Names = std::vector<std::string>;

using Write = std::int16_t (*)(const char*, const char*, const char*, const char*);

std::int16_t comment_key(const char* s, const char* k, const char*, const char* f) {
  return comment_profile_key(s, k, f);
}
std::int16_t delete_key(const char* s, const char* k, const char*, const char* f) {
  return delete_profile_key(s, k, f);
}
std::int16_t delete_section(const char* s, const char*, const char*, const char* f) {
  return delete_profile_section(s, f);
}

struct MissingCase {
  const char* what;
  Write call;
  std::int16_t result;
  const char* created;  // nullptr: no file
  const char* value = "v";
};

TEST(WriteRequest, MissingProfileIsCreatedOnlyByModesThatAdd) {
  const MissingCase cases[] = {
      {"write", write_profile_string, 1, "[S]\nk=v\n"},
      {"write empty value", write_profile_string, 0, "[S]\nk=\n", ""},
      {"insert", insert_profile_string, 3, "[S]\nk=abc\n", "abc"},
      {"append", append_profile_string, 1, "[S]\nk=v\n"},
      {"quoted", write_profile_quoted, 1, "[S]\nk=\"v\"\n"},
      {"blind", write_profile_blind, 1, "[S]\nk=v\n"},
      {"pair", write_profile_pair, 1, "[S]\nk=v\n"},
      {"comment key", comment_key, 1, nullptr},
      {"delete key", delete_key, 1, nullptr},
      {"delete pair", delete_profile_pair, 1, nullptr},
      {"comment pair", comment_profile_pair, 1, nullptr},
      {"delete section", delete_section, 1, nullptr},
  };
  for (const MissingCase& c : cases) {
    TempDir dir;
    std::string file = dir.file("p.ini");
    EXPECT_EQ(c.call("S", "k", c.value, file.c_str()), c.result) << c.what;
    if (c.created == nullptr) {
      EXPECT_EQ(dir.entries(), Names{}) << c.what;
    } else {
      EXPECT_EQ(dir.entries(), Names{"p.ini"}) << c.what;
      EXPECT_EQ(dir.read("p.ini"), native_new_lines(c.created)) << c.what;
    }
    EXPECT_EQ(write_mode, 0) << c.what;
  }
}

struct ExistingCase {
  const char* what;
  Write call;
  const char* key;
  const char* value;
  std::int16_t result;
  const char* after;
};

TEST(WriteRequest, ResultsOnAnExistingProfile) {
  const char* before = "[S]\nk=old\nc=1\nc=2\nd=1\n[T]\nx=1\n";
  const ExistingCase cases[] = {
      {"write gives the length", write_profile_string, "k", "abcd", 4,
       "[S]\nk=abcd\nc=1\nc=2\nd=1\n[T]\nx=1\n"},
      {"write empty value gives 0", write_profile_string, "k", "", 0,
       "[S]\nk=\nc=1\nc=2\nd=1\n[T]\nx=1\n"},
      {"quoted replacing gives length + 2", write_profile_quoted, "k", "abc", 5,
       "[S]\nk=\"abc\"\nc=1\nc=2\nd=1\n[T]\nx=1\n"},
      {"quoted adding gives the length", write_profile_quoted, "n", "abc", 3,
       "[S]\nk=old\nc=1\nc=2\nd=1\nn=\"abc\"\n[T]\nx=1\n"},
      {"delete gives 0", write_profile_string, "k", nullptr, 0, "[S]\nc=1\nc=2\nd=1\n[T]\nx=1\n"},
      {"delete key", delete_key, "k", nullptr, 0, "[S]\nc=1\nc=2\nd=1\n[T]\nx=1\n"},
      {"no key, no value: the section goes", write_profile_string, nullptr, nullptr, 0,
       "[T]\nx=1\n"},
      {"delete section", delete_section, nullptr, nullptr, 0, "[T]\nx=1\n"},
      {"comment twice gives 0", comment_key, "c", nullptr, 0,
       "[S]\nk=old\n;c=1\n;c=2\nd=1\n[T]\nx=1\n"},
      {"comment once gives 1", comment_key, "d", nullptr, 1,
       "[S]\nk=old\nc=1\nc=2\n;d=1\n[T]\nx=1\n"},
      {"comment none gives 0", comment_key, "z", nullptr, 0, before},
      {"comment pair", comment_profile_pair, "c", "2", 1, "[S]\nk=old\nc=1\n;c=2\nd=1\n[T]\nx=1\n"},
      {"delete pair", delete_profile_pair, "c", "2", 1, "[S]\nk=old\nc=1\nd=1\n[T]\nx=1\n"},
      {"pair present", write_profile_pair, "c", "2", 1, before},
      {"insert", insert_profile_string, "k", "new", 3, "[S]\nk=newold\nc=1\nc=2\nd=1\n[T]\nx=1\n"},
      {"append", append_profile_string, "k", "er", 2, "[S]\nk=older\nc=1\nc=2\nd=1\n[T]\nx=1\n"},
      {"blind", write_profile_blind, "k", "v", 1, "[S]\nk=v\nk=old\nc=1\nc=2\nd=1\n[T]\nx=1\n"},
  };
  for (const ExistingCase& c : cases) {
    TempDir dir;
    dir.write("p.ini", before);
    EXPECT_EQ(c.call("S", c.key, c.value, dir.file("p.ini").c_str()), c.result) << c.what;
    EXPECT_EQ(dir.read("p.ini"), c.after) << c.what;
    EXPECT_EQ(dir.entries(), Names{"p.ini"}) << c.what;
    EXPECT_EQ(write_mode, 0) << c.what;
  }
}

TEST(WriteRequest, RefusesTextsThatWouldBreakLines) {
  struct Refused {
    const char* section;
    const char* key;
    const char* value;
  };
  const Refused cases[] = {
      {"S\n[T]", "k", "v"},
      {"S", "k\nj", "v"},
      {"S", "k", "v\n[T]\nx=1"},
      {"S\x1a", "k", "v"},
      {"S", "k", "v\x1a"},
      {"S", "[T]", "v"},
      {"S", "k\n", nullptr},
      {"S\n", nullptr, nullptr},
      // Read back as other lines, names or a comment.
      {"S", "k", "bob\r[Admin]\rgrant=all"},
      {"S\r", "k", "v"},
      {"S", "k\r", nullptr},
      {"S]x", "k", "v"},
      {"S]", nullptr, nullptr},
      {"S", "role=admin", "x"},
      {"S", ";x", "v"},
      {"S", ";k", nullptr},
  };
  for (const Refused& c : cases) {
    TempDir dir;
    EXPECT_EQ(write_profile_string(c.section, c.key, c.value, dir.file("new.ini").c_str()), 0);
    EXPECT_EQ(dir.entries(), Names{});
    dir.write("p.ini", "[S]\nk=1\n");
    EXPECT_EQ(write_profile_string(c.section, c.key, c.value, dir.file("p.ini").c_str()), 0);
    EXPECT_EQ(dir.read("p.ini"), "[S]\nk=1\n");
    EXPECT_EQ(dir.entries(), Names{"p.ini"});
  }
}

TEST(WriteRequest, EmptySectionOrFileNameTouchesNothing) {
  TempDir dir;
  std::string file = dir.file("p.ini");
  EXPECT_EQ(write_profile_string("", "k", "v", file.c_str()), 0);
  EXPECT_EQ(write_profile_string(nullptr, "k", "v", file.c_str()), 0);
  EXPECT_EQ(write_profile_string("S", "k", "v", ""), 0);
  EXPECT_EQ(write_profile_string("S", "k", "v", nullptr), 0);
  EXPECT_EQ(write_profile_quoted("", "k", "v", file.c_str()), 0);
  EXPECT_EQ(write_mode, 0);
  EXPECT_EQ(dir.entries(), Names{});
  // An empty key is a key.
  EXPECT_EQ(write_profile_string("S", "", "v", file.c_str()), 1);
  EXPECT_EQ(dir.read("p.ini"), native_new_lines("[S]\n=v\n"));
}

TEST(WriteRequest, CallsWithoutTheTextsTheirModeNeedsDoNothing) {
  TempDir dir;
  std::string file = dir.file("p.ini");
  EXPECT_EQ(insert_profile_string("S", "k", nullptr, file.c_str()), 0);
  EXPECT_EQ(write_profile_pair("S", nullptr, "v", file.c_str()), 0);
  EXPECT_EQ(comment_profile_key("S", nullptr, file.c_str()), 0);
  for (int unknown : {-1, 11}) {
    write_mode = static_cast<std::int16_t>(unknown);
    EXPECT_EQ(write_profile_string("S", "k", "v", file.c_str()), 0);
    write_mode = 0;
  }
  EXPECT_EQ(dir.entries(), Names{});
}

TEST(WriteRequest, ModeIsBackToWriteAfterADelete) {
  TempDir dir;
  std::string file = dir.file("p.ini");
  dir.write("p.ini", "[S]\nk=1\n");
  EXPECT_EQ(delete_profile_key("S", "k", file.c_str()), 0);
  EXPECT_EQ(write_profile_string("S", "j", "22", file.c_str()), 2);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nj=22\n");
}

TEST(WriteRequest, LongValuesSaturate) {
  TempDir dir;
  std::string value(40000, 'v');
  EXPECT_EQ(write_profile_string("S", "k", value.c_str(), dir.file("p.ini").c_str()), 32767);
  EXPECT_EQ(write_profile_string("S", "k", value.c_str(), dir.file("p.ini").c_str()), 32767);
  EXPECT_EQ(dir.read("p.ini"), native_new_lines("[S]\nk=" + value + "\n"));
}

TEST(WriteRequest, WinIniIsAFileOfTheCurrentDirectory) {
  TempDir dir;
  const std::filesystem::path old_directory = std::filesystem::current_path();
  std::filesystem::current_path(FileName::from_utf8(dir.path()).path());
  EXPECT_EQ(write_win_ini_string("S", "k", "v"), 1);
  EXPECT_EQ(write_win_ini_string("S", "j", "vv"), 2);
  write_mode = static_cast<std::int16_t>(WriteModeValue::quoted);
  EXPECT_EQ(write_win_ini_string("S", "q", "x"), 1);
  write_mode = 0;
  dir.write("wjo.joj", "stale");
  EXPECT_EQ(write_win_ini_string("S", "k", nullptr), 0);
  std::filesystem::current_path(old_directory);
  EXPECT_EQ(dir.read("win.ini"), native_new_lines("[S]\nj=vv\nq=\"x\"\n"));
  // A file that bears the profile's scratch name is none of the write's business.
  EXPECT_EQ(dir.read("wjo.joj"), "stale");
  EXPECT_EQ(dir.entries(), (Names{"win.ini", "wjo.joj"}));
}

// The replacement that takes a write mode and C texts: absent texts, the
// clean-up when all three are absent, and modes it does not know.
TEST(ReplaceThroughScratch, TakesTheWriteModesAndAbsentTexts) {
  struct Call {
    const char* key;
    const char* value;
    std::int16_t mode;
    const char* new_text;
    std::int16_t result;
  };
  const Call calls[] = {
      {"k", "22", 0, "[S]\nk=22\n;c\n\n[T]\n", 2},    {nullptr, nullptr, 10, ";c\n\n[T]\n", 0},
      {"k", nullptr, 6, "[S]\n;k=1\n;c\n\n[T]\n", 1}, {nullptr, nullptr, 0, "[S]\nk=1\n[T]\n", 12},
      {"k", "v", 11, "[S]\nk=1\n;c\n\n[T]\n", 0},     {"k", "v", -1, "[S]\nk=1\n;c\n\n[T]\n", 0},
  };
  for (const Call& c : calls) {
    TempDir dir;
    dir.write("p.ini", "[S]\nk=1\n;c\n\n[T]\n");
    const std::string file = dir.file("p.ini");
    const char* section = c.key == nullptr && c.mode == 0 ? nullptr : "S";
    EXPECT_EQ(replace_through_scratch(file.c_str(), section, c.key, c.value, c.mode), c.result)
        << c.mode;
    EXPECT_EQ(dir.read("p.ini"), c.new_text) << c.mode;
  }
  EXPECT_EQ(replace_through_scratch(nullptr, "S", "k", "v", 0), 0);
}

}  // namespace
}  // namespace quillbox
