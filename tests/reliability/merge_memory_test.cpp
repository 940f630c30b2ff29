// A merge holds its source and a few bytes per section and per key of it,
// whatever the source's shape: a million keys in one section, a million
// one-byte keys, a million sections, long values, one value of 100 MB; into
// a missing target and into one that holds the same keys already.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"
#include "support/utf16_stored.h"

namespace quillbox::test {
namespace {

constexpr long kMiB = 1024;  // in KiB

struct Shape {
  const char* what;
  std::function<std::string()> source;
  // What a merge into a missing target creates.
  std::function<std::string()> created;
};

std::string million_keys() {
  std::string text = "[s]\n";
  for (int k = 0; k < 1000000; ++k) text += "k" + std::to_string(k) + "=v\n";
  return text;
}

std::string one_byte_keys() {
  std::string text = "[s]\n";
  for (int k = 0; k < 1000000; ++k) text += std::string(1, static_cast<char>('a' + k % 26)) + "=\n";
  return text;
}

std::string one_byte_keys_created() {
  std::string text = "[s]\n";
  for (int k = 0; k < 26; ++k) text += std::string(1, static_cast<char>('a' + k)) + "=\n";
  return text;
}

std::string million_sections(bool created) {
  std::string text;
  for (int s = 0; s < 1000000; ++s) {
    if (created && s > 0) text += "\n";
    text += "[s" + std::to_string(s) + "]\nk=v\n";
  }
  return text;
}

std::string long_values() {
  std::string text;
  const std::string value(1 << 20, 'x');
  for (int s = 0; s < 4; ++s) {
    text += "[s" + std::to_string(s) + "]\n";
    for (int k = 0; k < 10; ++k) text += "k" + std::to_string(k) + "=" + value + "\n";
  }
  return text;
}

std::string long_values_created() {
  std::string text = long_values(), separated;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at) + 1;
    if (text[at] == '[' && at > 0) separated += "\n";
    separated += text.substr(at, end - at);
    at = end;
  }
  return separated;
}

std::string one_long_value() {
  return "[s]\nk=" + std::string(100 * 1000 * 1000, 'x') + "\n";
}

TEST(MergeMemory, AnyShapeOfSourceMergesInOneAndAHalfTimesItsSize) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own memory is in the figure: skipped";
  const Shape shapes[] = {
      {"a million keys in one section", million_keys, million_keys},
      {"a million one-byte keys", one_byte_keys, one_byte_keys_created},
      {"a million sections", [] { return million_sections(false); },
       [] { return million_sections(true); }},
      {"forty values of 1 MiB", long_values, long_values_created},
      {"one value of 100 MB", one_long_value, one_long_value},
  };
  TempDir dir;
  for (const Shape& shape : shapes) {
    const std::string source = shape.source();
    write_file(dir.file("source.ini"), source);
    const long bound = static_cast<long>(source.size() / 1024) * 3 / 2 + 16 * kMiB;
    std::remove(dir.file("target.ini").c_str());
    Outcome created = launch({.args = {"merge", "target.ini", "source.ini"},
                              .directory = dir.path(),
                              .time_limit_seconds = 120,
                              .measure_memory = true});
    EXPECT_EQ(created.status, 1) << shape.what << ": " << created.err;
    EXPECT_LE(created.peak_memory_kb, bound) << shape.what << ", into a missing target";
    EXPECT_TRUE(dir.read("target.ini") == shape.created()) << shape.what;
    // Into a target that holds every key already: each is written in place.
    write_file(dir.file("target.ini"), source);
    Outcome again = launch({.args = {"merge", "target.ini", "source.ini"},
                            .directory = dir.path(),
                            .time_limit_seconds = 120,
                            .measure_memory = true});
    EXPECT_EQ(again.status, 1) << shape.what << ": " << again.err;
    EXPECT_LE(again.peak_memory_kb, bound) << shape.what << ", into an existing target";
    EXPECT_TRUE(dir.read("target.ini") == source) << shape.what;
    std::printf("merge of %s (%zu bytes): %ld KiB, %ld KiB peak memory (bound %ld KiB)\n",
                shape.what, source.size(), created.peak_memory_kb, again.peak_memory_kb, bound);
  }
  EXPECT_EQ(list_directory(dir.path()), (std::vector<std::string>{"source.ini", "target.ini"}));
}

// Lines of 100 MB in the target, also in a UTF-16 one, and a value of 100
// MB for a UTF-16 target (whose stored form is twice that), stream through
// a piece at a time.
TEST(MergeMemory, LongLinesStreamThroughTheTarget) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own memory is in the figure: skipped";
  const std::string long_text(100 * 1000 * 1000, 'x');
  const struct {
    const char* what;
    std::string source;
    std::string target;
    std::string merged;
  } cases[] = {
      {"a value into UTF-16", one_long_value(),
       utf16_stored("[s]\nk=1\n", Utf16Order::little_endian),
       utf16_stored(one_long_value(), Utf16Order::little_endian)},
      {"a key and a comment the source lacks", "[s]\nk=v\n",
       "[s]\nother=" + long_text + "\n;" + long_text + "\n",
       "[s]\nother=" + long_text + "\n;" + long_text + "\nk=v\n"},
      {"a key the source lacks, in UTF-16", "[s]\nk=v\n",
       utf16_stored("[s]\nother=" + long_text + "\n", Utf16Order::big_endian),
       utf16_stored("[s]\nother=" + long_text + "\nk=v\n", Utf16Order::big_endian)},
  };
  TempDir dir;
  for (const auto& c : cases) {
    write_file(dir.file("source.ini"), c.source);
    write_file(dir.file("target.ini"), c.target);
    Outcome merged = launch({.args = {"merge", "target.ini", "source.ini"},
                             .directory = dir.path(),
                             .time_limit_seconds = 120,
                             .measure_memory = true});
    EXPECT_EQ(merged.status, 1) << c.what << ": " << merged.err;
    EXPECT_LE(merged.peak_memory_kb, static_cast<long>(c.source.size() / 1024) * 3 / 2 + 16 * kMiB)
        << c.what;
    EXPECT_TRUE(dir.read("target.ini") == c.merged) << c.what;
    std::printf("merge of %s: %ld KiB peak memory\n", c.what, merged.peak_memory_kb);
  }
}

}  // namespace
}  // namespace quillbox::test
