// The reading half of the C++ interface, held against tables of what it
// must give and against the buffer readers of <quillbox/profile.h>: the same
// profiles must give the same sections, keys, values and key lines,
// whichever way they are read.
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <quillbox/reading.hpp>
#include <string>
#include <utility>
#include <vector>

#include "profile/read/section_dump.h"
#include "profile/read/section_scan.h"
#include "support/native_new_lines.h"
#include "support/temp_dir.h"
#include "text/line_writer.h"
#include "text_file.h"

// The faults come from the POSIX system-call table, the links from POSIX.
#ifndef _WIN32
#include <unistd.h>

#include "fault_injection.h"
#endif

namespace quillbox {
namespace {

using namespace std::string_literals;
using test::TempDir;
#ifndef _WIN32
using test::FailingCall;
#endif

using Names = std::vector<std::string>;

Names strings(const std::vector<std::string_view>& views) {
  return Names(views.begin(), views.end());
}

// Names as the C-style readers store them: each followed by a NUL, and one
// more NUL to close the list.
std::string name_list(const Names& names) {
  std::string list;
  for (const std::string& name : names) list += name + '\0';
  return list + '\0';
}

constexpr std::int16_t kListSize = 32767;

// The list that read_profile_section_names stores, as long as `expected`.
std::string engine_section_list(const std::string& file, const std::string& expected,
                                std::size_t count) {
  std::vector<char> buffer(kListSize, 'x');
  EXPECT_EQ(read_profile_section_names(buffer.data(), kListSize, file.c_str()),
            static_cast<std::int16_t>(count));
  return std::string(buffer.data(), expected.size());
}

// The list that read_profile_keys stores, as long as `expected` (a listing
// of no names leaves the buffer as it was).
std::string engine_key_list(const std::string& file, const std::string& section,
                            const std::string& expected) {
  std::vector<char> buffer(kListSize, '\0');
  const std::int16_t stored =
      read_profile_keys(section.c_str(), buffer.data(), kListSize, file.c_str());
  EXPECT_EQ(static_cast<std::size_t>(stored), expected.size() - 1);
  return std::string(buffer.data(), expected.size());
}

// The value that read_profile_string stores with the empty default; a value
// is never empty, so an empty result is no value.
std::optional<std::string> engine_value(const std::string& file, const std::string& section,
                                        const std::string& key) {
  std::vector<char> buffer(kListSize, 'x');
  const std::int16_t stored =
      read_profile_string(section.c_str(), key.c_str(), "", buffer.data(), kListSize, file.c_str());
  if (stored == 0) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(stored));
}

// A whole value as a buffer of kListSize bytes holds it: cut at its first
// NUL byte and to the buffer.
std::optional<std::string> cut_to_buffer(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  return value->substr(0, std::min(value->find('\0'), std::size_t{kListSize - 1}));
}

// The lines that read_section prints for the section, each ended by the
// system's line end.
Names engine_dump(const std::string& file, const std::string& section) {
  test::TextFile out;
  LineWriter writer(out.fd());
  ProfileFile profile(FileName::from_utf8(file));
  if (profile.is_open()) {
    LineReader input(profile.fd());
    dump_section(input, section, writer);
  }
  EXPECT_TRUE(writer.flush());
  const std::string text = out.contents();
  const std::string line_end = test::native_new_lines("\n");
  Names lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(line_end, start);
    lines.push_back(text.substr(start, end - start));
    start = end + line_end.size();
  }
  return lines;
}

Names visited_lines(const std::string& file, std::string_view section) {
  Names lines;
  Result<std::size_t> count = visit_key_lines(file, section, [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  EXPECT_TRUE(count.has_value());
  EXPECT_EQ(count ? *count : std::size_t{0}, lines.size());
  return lines;
}

// Profiles that put the line rules and the name rules to the test.
const std::vector<std::string>& tricky_profiles() {
  static const std::vector<std::string> profiles = {
      "\xEF\xBB\xBF[A]\r\nk=1\r\n  spaced key = 2\r\n[b]\r\nx=3",
      "[A]\nk=1\n[a]\nk=2\nj=3\n[A]\nz=4\n",                  // the first of a name counts
      "[A\nk=1\n[]\nempty=1\n[B]junk\nb=2\n[C]]\nc=3\n",      // odd header lines
      " [A]\nk=1\n[A]\n\tk=2\n;c=3\nno equals\n=4\n k =5\n",  // indented, comments, blanks
      "[A]\nk\r=1\nlast=x\r",                                 // a CR inside, a CR at the end
      "[A]\nk=1\n\x1a[B]\nb=2\n",                             // Ctrl-Z ends the text
      "[A]\r\n[B]\r\nb=1",                                    // an empty section
      "no sections\nk=1\n",
      "",
  };
  return profiles;
}

// The section names to ask for: every one the profile has, in another case
// too, and some it has not.
Names sections_to_ask(const Names& present) {
  Names asked = {"", "missing", "A", "a", "B"};
  for (const std::string& name : present) {
    asked.push_back(name);
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    asked.push_back(upper);
  }
  return asked;
}

TEST(ProfileApi, SectionsAndKeysAgreeWithTheBufferReaders) {
  TempDir dir;
  const std::string file = dir.file("p.ini");
  for (const std::string& text : tricky_profiles()) {
    SCOPED_TRACE(text);
    dir.write("p.ini", text);
    Result<Profile> profile = Profile::load(file);
    ASSERT_TRUE(profile.has_value());
    const Names sections = strings(profile->sections());
    const std::string section_list = name_list(sections);
    EXPECT_EQ(engine_section_list(file, section_list, sections.size()), section_list);
    for (const std::string& section : sections_to_ask(sections)) {
      SCOPED_TRACE("section " + section);
      const Names keys = strings(profile->keys(section));
      const std::string key_list = name_list(keys);
      EXPECT_EQ(engine_key_list(file, section, key_list), key_list);
    }
  }
}

TEST(ProfileApi, SectionsAndKeysAreTakenWhole) {
  TempDir dir;
  const std::string long_name(70000, 'k');
  dir.write("p.ini", "[A]\n" + long_name + "=1\n  b c =2\n; d=3\n=4\nnote\n[A]\ne=5\n[" +
                         long_name + "]\n[x\0y]\n[]\nk=1\n[C]\n; only a comment\n[A]"s);
  Result<Profile> profile = Profile::load(dir.file("p.ini"));
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(strings(profile->keys("a")), (Names{long_name, "b c ", ""}));
  EXPECT_EQ(strings(profile->sections()), (Names{"A", "A", long_name, "x\0y"s, "", "C", "A"}));
  for (const char* section : {"C", "missing", ""}) {  // an empty name opens no section
    EXPECT_EQ(strings(profile->keys(section)), Names{}) << section;
  }
}

struct ValueCase {
  std::string text;
  std::string section;
  std::string key;
  std::optional<std::string> value;
};

// Profile::value and the streamed value() that the read command uses give
// the values of the table; read_profile_string gives them too, as far as its
// buffer holds them.
TEST(ProfileApi, ValuesFollowTheReadCommand) {
  const std::string long_value = std::string(100000, 'v') + "=still the value  ";
  const ValueCase cases[] = {
      {"[A]\nk=" + long_value + "\n", "a", "K", long_value},
      {"[A]\nk=" + long_value, "A", "k", long_value},
      {"[A]\nk=\t 1 \r\n", "A", "k", "1 "},        // blanks after "=" skipped
      {"[A]\nk=\nk=5\n", "A", "k", std::nullopt},  // the first line decides
      {"[A]\nk=1\nK=2\n", "a", "K", "1"},
      {"[A]\nk=  \n", "A", "k", std::nullopt},  // blanks only: empty
      {"[A]\nx=1\n[B]\n[A]\nk=2\n", "A", "k", std::nullopt},
      {"[A]\nk = 1\n", "A", "k", std::nullopt},
      {"[A]\nk = 1\n", "A", "k ", "1"},
      {"[A]\n  k=1\n", "A", "k", "1"},
      {"[A]\n;k=1\nk=2\n", "A", "k", "2"},
      {"[A]\nk=a\0b\n"s, "A", "k", "a\0b"s},  // NUL bytes are kept
      {"[A]\nk=1\n", "", "k", std::nullopt},
      {"[A]\nk=1\n", "A", "", std::nullopt},
      {"[]\n=1\n", "", "", std::nullopt},
      {"[]\nk=1\n", "", "k", std::nullopt},  // an empty name opens no section
      {"[A]\nk=1\n\x1a\nj=2\n", "A", "j", std::nullopt},
  };
  TempDir dir;
  const std::string file = dir.file("p.ini");
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40) + " [" + c.section + "] " + c.key);
    dir.write("p.ini", c.text);
    Result<Profile> profile = Profile::load(file);
    ASSERT_TRUE(profile.has_value());
    std::optional<std::string_view> held = profile->value(c.section, c.key);
    EXPECT_TRUE(held == c.value);
    Result<std::optional<std::string>> streamed = value(file, c.section, c.key);
    ASSERT_TRUE(streamed.has_value());
    EXPECT_TRUE(*streamed == c.value);
    if (!c.key.empty()) {  // without a key, read_profile_string lists the key names
      EXPECT_TRUE(engine_value(file, c.section, c.key) == cut_to_buffer(c.value));
    }
  }
}

TEST(ProfileApi, ViewsStayValidAfterTheProfileMoves) {
  TempDir dir;
  dir.write("a.ini", "[A]\nk=1\n");  // short enough to fit inside a string object
  dir.write("b.ini", "[B]\nx=2\n");
  Result<Profile> first = Profile::load(dir.file("a.ini"));
  ASSERT_TRUE(first.has_value());
  const std::vector<std::string_view> sections = first->sections();
  const std::vector<std::string_view> keys = first->keys("A");
  const std::optional<std::string_view> value = first->value("A", "k");
  Profile moved = std::move(*first);
  // The moved-from profile takes other text in place of the first.
  *first = std::move(Profile::load(dir.file("b.ini")).value());
  std::vector<Profile> profiles;
  profiles.push_back(std::move(moved));
  for (int i = 0; i < 20; ++i)
    profiles.push_back(std::move(Profile::load(dir.file("b.ini")).value()));
  EXPECT_EQ(strings(sections), Names{"A"});
  EXPECT_EQ(strings(keys), Names{"k"});
  EXPECT_EQ(value, "1");
  EXPECT_EQ(profiles.front().value("a", "K"), "1");
  EXPECT_EQ(first->value("B", "x"), "2");
}

TEST(ReadLines, FollowTheLineRules) {
  const std::string long_line(200000, 'x');
  const std::pair<std::string, Names> cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a\rb"}},  // a lone CR stays; a CR at the very end is a line end
      {"\xEF\xBB\xBF;x\n\n", {";x", ""}},
      {"\xEF\xBB\xBF", {}},
      {"a\n\x1a"
       "b\n",
       {"a"}},
      {"a\0b\n"s, {"a\0b"s}},
      {long_line + "\r\n" + long_line, {long_line, long_line}},
  };
  TempDir dir;
  for (const auto& [text, lines] : cases) {
    dir.write("r", text);
    Result<std::vector<std::string>> got = read_lines(dir.file("r"));
    ASSERT_TRUE(got.has_value()) << text.substr(0, 20);
    EXPECT_TRUE(*got == lines) << text.substr(0, 20);
  }
}

TEST(VisitKeyLines, GivesTheLinesThatReadSectionPrints) {
  TempDir dir;
  const std::string file = dir.file("p.ini");
  for (const std::string& text : tricky_profiles()) {
    SCOPED_TRACE(text);
    dir.write("p.ini", text);
    Result<Profile> profile = Profile::load(file);
    ASSERT_TRUE(profile.has_value());
    for (const std::string& section : sections_to_ask(strings(profile->sections()))) {
      SCOPED_TRACE("section " + section);
      EXPECT_EQ(visited_lines(file, section), engine_dump(file, section));
    }
  }
  dir.write("p.ini", "[]\n=1\n[S]\nk=1\n  j = 2\r\n;c=3\nl=\n[T]\nt=1\n");
  EXPECT_EQ(visited_lines(file, ""), Names{});
  EXPECT_EQ(visited_lines(file, "s"), (Names{"k=1", "  j = 2", "l="}));
}

TEST(VisitKeyLines, StopsWhenTheVisitSaysSo) {
  TempDir dir;
  dir.write("p.ini", "[S]\na=1\nb=2\nc=3\n");
  Names seen;
  Result<std::size_t> count = visit_key_lines(dir.file("p.ini"), "S", [&](std::string_view line) {
    seen.emplace_back(line);
    return seen.size() < 2;
  });
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(*count, 2u);
  EXPECT_EQ(seen, (Names{"a=1", "b=2"}));
}

// Each reader's error for a file it cannot read; with `failing` set, each
// reader runs under a fresh fault of that call.
struct Failures {
  Error load, value, lines, visit;
};

Failures failures_of(const std::string& file, [[maybe_unused]] const char* failing = nullptr,
                     [[maybe_unused]] long fail_at = 0, [[maybe_unused]] int error = EIO) {
  const auto error_of = [&](const auto& read) {
#ifndef _WIN32
    std::optional<FailingCall> fault;
    if (failing != nullptr) fault.emplace(failing, fail_at, error);
#endif
    const auto result = read();
    EXPECT_FALSE(result.has_value());
    return result.error();
  };
  return {error_of([&] { return Profile::load(file); }),
          error_of([&] { return value(file, "S", "missing"); }),
          error_of([&] { return read_lines(file); }), error_of([&] {
            return visit_key_lines(file, "S", [](std::string_view) { return true; });
          })};
}

void expect_failures(const Failures& got, const Failures& expected) {
  EXPECT_EQ(got.load, expected.load);
  EXPECT_EQ(got.value, expected.value);
  EXPECT_EQ(got.lines, expected.lines);
  EXPECT_EQ(got.visit, expected.visit);
}

TEST(ReadingApi, FilesThatCannotBeReadSayWhy) {
  TempDir dir;
  const Failures missing = {Error::missing, Error::missing, Error::missing, Error::missing};
  const Failures unreadable = {Error::unreadable, Error::unreadable, Error::unreadable,
                               Error::unreadable};
  {
    SCOPED_TRACE("absent");
    expect_failures(failures_of(dir.file("none.ini")), missing);
  }
  {
    SCOPED_TRACE("empty name");
    expect_failures(failures_of(""), missing);
  }
#ifndef _WIN32
  {
    SCOPED_TRACE("dangling link");
    ASSERT_EQ(symlink("none.ini", dir.file("link.ini").c_str()), 0);
    expect_failures(failures_of(dir.file("link.ini")), missing);
  }
#endif
  {
    SCOPED_TRACE("directory");
    expect_failures(failures_of(dir.path()), unreadable);
  }
#ifndef _WIN32
  dir.write("p.ini", "[S]\nk=1\n");
  {
    SCOPED_TRACE("open refused");
    expect_failures(failures_of(dir.file("p.ini"), "open", -1, EACCES), unreadable);
  }
  {
    SCOPED_TRACE("a read fails after the first");
    expect_failures(failures_of(dir.file("p.ini"), "read", 2),
                    {Error::unreadable, Error::unreadable, Error::unreadable, Error::unreadable});
  }
#endif
}

#ifndef _WIN32

// A read that fails before the key is reached is no answer, for the buffer
// reader too: it gives the default, not what lies beyond the failure.
TEST(ReadingApi, AReadThatFailsBeforeTheKeyIsNoAnswer) {
  TempDir dir;
  // Longer than one block, so that the key lies beyond the first read.
  dir.write("p.ini", "[A]\nk=1\n" + std::string(1 << 20, ';') + "\n[B]\nj=2\n");
  const std::string file = dir.file("p.ini");
  expect_failures(failures_of(file, "read", 2),
                  {Error::unreadable, Error::unreadable, Error::unreadable, Error::unreadable});
  {
    FailingCall broken("read", 2);
    Result<std::optional<std::string>> found = value(file, "B", "j");
    ASSERT_FALSE(found.has_value());
    EXPECT_EQ(found.error(), Error::unreadable);
  }
  {
    FailingCall broken("read", 2);
    char buffer[4];
    EXPECT_EQ(read_profile_string("B", "j", "d", buffer, 4, file.c_str()), 1);
    EXPECT_STREQ(buffer, "d");
  }
}

TEST(ReadingApi, AValueFoundBeforeAReadFailsIsTheValue) {
  TempDir dir;
  dir.write("p.ini", "[S]\nk=1\n");
  FailingCall broken("read", 2);
  Result<std::optional<std::string>> found = value(dir.file("p.ini"), "S", "k");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, "1");
}
#endif

}  // namespace
}  // namespace quillbox
