// Reading in the modern syntax: a table of profiles and what they read as,
// parsed from memory and loaded from files in UTF-8, with CR LF, a mark,
// and in UTF-16; the streamed value; the classic syntax stays as it reads.
#include <gtest/gtest.h>

#include <quillbox/reading.hpp>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/utf16_stored.h"

namespace quillbox {
namespace {

using Views = std::vector<std::string_view>;

struct Case {
  const char* what;
  std::string text;
  Views sections;
  std::string section;  // whose keys, and the key below
  Views keys;
  std::string key;
  std::optional<std::string> value;  // nullopt: absent
  Views values;
};

std::vector<Case> cases() {
  return {
      {"padded names and values",
       "[ PHP ]\n  memory_limit  =  128M  \n",
       {"PHP"},
       "php",
       {"memory_limit"},
       "MEMORY_LIMIT",
       "128M",
       {"128M"}},
      {"text after the bracket is ignored",
       "[a] ; note\nk=1\n",
       {"a"},
       "a",
       {"k"},
       "k",
       "1",
       {"1"}},
      {"hash and semicolon comments, after blanks too",
       "[a]\n#x=1\n  ;y=2\n\t# z\nk=v\n",
       {"a"},
       "a",
       {"k"},
       "x",
       std::nullopt,
       {}},
      {"keys before any header are the section \"\"",
       "top = 1\n[a]\nk=2\n",
       {"", "a"},
       "",
       {"top"},
       "top",
       "1",
       {"1"}},
      {"a key without \"=\" is present with no value",
       "[mysqld]\nskip-name-resolve\nport=1\n",
       {"mysqld"},
       "mysqld",
       {"skip-name-resolve", "port"},
       "skip-name-resolve",
       "",
       {""}},
      {"an empty value is present", "[a]\nk =\n", {"a"}, "a", {"k"}, "k", "", {""}},
      {"a repeated key reads as its last line",
       "[Service]\nExecStart=\nExecStart=/bin/x\n",
       {"Service"},
       "service",
       {"ExecStart"},
       "execstart",
       "/bin/x",
       {"", "/bin/x"}},
      {"all occurrences of a section are one",
       "[a]\nk=1\n[b]\nz=0\n[A]\nk=3\nn=4\n",
       {"a", "b"},
       "a",
       {"k", "n"},
       "k",
       "3",
       {"1", "3"}},
      {"the value keeps inner blanks, quotes and ;",
       "[a]\nk = \"x  y\" ; z\n",
       {"a"},
       "a",
       {"k"},
       "k",
       "\"x  y\" ; z",
       {"\"x  y\" ; z"}},
      {"a section without keys is listed",
       "[empty]\n; only a comment\n\n[b]\n",
       {"empty", "b"},
       "empty",
       {},
       "k",
       std::nullopt,
       {}},
      {"the name runs to the first \"=\"", "[a]\nk=v=w\n", {"a"}, "a", {"k"}, "k", "v=w", {"v=w"}},
  };
}

// The text as stored in each form the engine reads.
std::vector<std::pair<std::string, std::string>> forms_of(const std::string& text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return {{"UTF-8", text},
          {"CR LF", crlf},
          {"mark", "\xEF\xBB\xBF" + text},
          {"UTF-16LE", test::utf16_stored(crlf, test::Utf16Order::little_endian)},
          {"UTF-16BE", test::utf16_stored(text, test::Utf16Order::big_endian)}};
}

void expect_reads(const Profile& profile, const Case& c, const std::string& where) {
  SCOPED_TRACE(std::string(c.what) + ", " + where);
  EXPECT_EQ(profile.syntax(), Syntax::modern);
  EXPECT_EQ(profile.sections(), c.sections);
  EXPECT_EQ(profile.keys(c.section), c.keys);
  std::optional<std::string_view> value = profile.value(c.section, c.key);
  EXPECT_EQ(value.has_value(), c.value.has_value());
  if (value && c.value) {
    EXPECT_EQ(*value, *c.value);
  }
  EXPECT_EQ(profile.values(c.section, c.key), c.values);
}

TEST(ModernReading, TableOfTheSyntaxInMemoryAndInFilesOfEveryForm) {
  test::TempDir dir;
  for (const Case& c : cases()) {
    for (const auto& [form, bytes] : forms_of(c.text)) {
      Result<Profile> parsed = Profile::parse(bytes, Syntax::modern);
      ASSERT_TRUE(parsed);
      expect_reads(*parsed, c, form + " parsed");
      dir.write("p.ini", bytes);
      Result<Profile> loaded = Profile::load(dir.file("p.ini"), Syntax::modern);
      ASSERT_TRUE(loaded);
      expect_reads(*loaded, c, form + " loaded");
      Result<std::optional<std::string>> streamed =
          value(dir.file("p.ini"), c.section, c.key, Syntax::modern);
      ASSERT_TRUE(streamed);
      EXPECT_EQ(*streamed, c.value) << c.what << ", " << form << " streamed";
    }
  }
}

TEST(ModernReading, TypedGettersReadTheLastLine) {
  Result<Profile> profile = Profile::parse(
      "[mysqld]\nexpire_logs_days = 7\nexpire_logs_days = 10\nflag\n", Syntax::modern);
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->value_or("mysqld", "expire_logs_days", 7), 10);
  EXPECT_EQ(profile->get<int>("mysqld", "flag"), std::nullopt);
  EXPECT_EQ(profile->value_or("mysqld", "flag", "none"), "");
  EXPECT_EQ(profile->value_or("mysqld", "missing", "none"), "none");
}

TEST(ModernReading, TheClassicSyntaxReadsAsBefore) {
  const std::string text = "[PHP]\nmemory_limit = 128M\nk=1\nk=2\n";
  Result<Profile> classic = Profile::parse(text);
  ASSERT_TRUE(classic);
  EXPECT_EQ(classic->syntax(), Syntax::classic);
  EXPECT_EQ(classic->value("PHP", "memory_limit"), std::nullopt);  // the key is "memory_limit "
  EXPECT_EQ(classic->values("PHP", "k"), Views{"1"});
  test::TempDir dir;
  dir.write("p.ini", text);
  EXPECT_EQ(*value(dir.file("p.ini"), "PHP", "k", Syntax::classic), "1");
  EXPECT_EQ(*value(dir.file("p.ini"), "PHP", "k", Syntax::modern), "2");
}

TEST(ModernReading, AMissingFileIsMissing) {
  test::TempDir dir;
  EXPECT_EQ(Profile::load(dir.file("none.ini"), Syntax::modern).failure().kind(), Error::missing);
  EXPECT_EQ(value(dir.file("none.ini"), "a", "k", Syntax::modern).failure().kind(), Error::missing);
}

}  // namespace
}  // namespace quillbox
