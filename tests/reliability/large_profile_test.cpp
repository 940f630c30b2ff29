// Large inputs: a profile of 1 GB is read and rewritten with memory bounded
// by its longest line, not by its size; a single line of 100 MB is read and
// carried whole; a merge streams its target. Skipped with a message where
// the disk lacks the room.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr std::size_t kMiB = 1 << 20;

// The bound on a run's peak memory, in KiB; none under the sanitizer.
long memory_bound(long kib) {
  return kSanitized ? 1L << 40 : kib;
}

std::size_t free_bytes(const std::string& path) {
  struct statvfs status;
  if (statvfs(path.c_str(), &status) != 0) return 0;
  return static_cast<std::size_t>(status.f_bavail) * status.f_frsize;
}

// One section of the 1 GB profile: 1,000 key lines of about 100 bytes.
std::string block_of(std::size_t section) {
  std::string text = "[s" + std::to_string(section) + "]\n";
  std::string value(90, 'v');
  for (int k = 0; k < 1000; ++k) text += "key" + std::to_string(k) + "=" + value + "\n";
  return text;
}

std::size_t write_large_profile(const std::string& path, std::size_t target) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::size_t size = 0, section = 0;
  while (size < target) {
    std::string block = block_of(section++);
    EXPECT_EQ(write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    size += block.size();
  }
  close(fd);
  return section;
}

TEST(LargeProfile, OneGigabyteIsReadAndRewrittenInBoundedMemory) {
  TempDir dir;
  if (free_bytes(dir.path()) < 3 * 1024 * kMiB) {
    GTEST_SKIP() << "less than 3 GB free beside the temporary directory: skipped";
  }
  const std::string profile = dir.file("huge.ini");
  std::size_t sections = write_large_profile(profile, 1024 * kMiB);
  const std::string last = "s" + std::to_string(sections - 1);

  Outcome read = launch({.args = {"read", profile, last, "key999"},
                         .time_limit_seconds = 120,
                         .measure_memory = true});
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.out, std::string(90, 'v') + "\n");
  EXPECT_LT(read.peak_memory_kb, memory_bound(16 * 1024)) << "read of 1 GB";

  Outcome dump = launch({.args = {"read_section", profile, last},
                         .out = OutputTarget::discard,
                         .time_limit_seconds = 120,
                         .measure_memory = true});
  EXPECT_EQ(dump.status, 1);
  EXPECT_LT(dump.peak_memory_kb, memory_bound(16 * 1024)) << "read_section of 1 GB";

  // The names of every section and of the last section's keys, streamed.
  Outcome names = launch(
      {.args = {"list_sections", profile}, .time_limit_seconds = 120, .measure_memory = true});
  EXPECT_EQ(names.status, 1);
  EXPECT_EQ(static_cast<std::size_t>(std::count(names.out.begin(), names.out.end(), '\n')),
            sections);
  EXPECT_EQ(names.out.substr(0, 6), "s0\ns1\n");
  EXPECT_LT(names.peak_memory_kb, memory_bound(16 * 1024)) << "list_sections of 1 GB";
  Outcome keys = launch(
      {.args = {"list_keys", profile, last}, .time_limit_seconds = 120, .measure_memory = true});
  EXPECT_EQ(keys.status, 1);
  EXPECT_EQ(std::count(keys.out.begin(), keys.out.end(), '\n'), 1000);
  EXPECT_EQ(keys.out.substr(0, 10), "key0\nkey1\n");
  EXPECT_LT(keys.peak_memory_kb, memory_bound(16 * 1024)) << "list_keys of 1 GB";

  const std::string middle = "s" + std::to_string(sections / 2);
  Outcome write = launch({.args = {"write", profile, middle, "key500", "changed"},
                          .time_limit_seconds = 240,
                          .measure_memory = true});
  EXPECT_EQ(write.status, 1);
  EXPECT_LT(write.peak_memory_kb, memory_bound(16 * 1024)) << "write into 1 GB";
  Outcome check = launch({.args = {"read", profile, middle, "key500"},
                          .time_limit_seconds = 120,
                          .measure_memory = true});
  EXPECT_EQ(check.out, "changed\n");
  Outcome untouched = launch({.args = {"read", profile, last, "key999"},
                              .time_limit_seconds = 120,
                              .measure_memory = true});
  EXPECT_EQ(untouched.out, std::string(90, 'v') + "\n");
  EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{"huge.ini"});
  std::printf(
      "1 GB profile: read %ld KiB, read_section %ld KiB, list_sections %ld KiB, list_keys %ld "
      "KiB, write %ld KiB peak memory\n",
      read.peak_memory_kb, dump.peak_memory_kb, names.peak_memory_kb, keys.peak_memory_kb,
      write.peak_memory_kb);
}

TEST(LargeProfile, OneLineOfOneHundredMegabytesIsCarriedWhole) {
  TempDir dir;
  const std::string profile = dir.file("line.ini");
  const std::string big(100 * kMiB, 'x');
  const std::string text = "[S]\nbefore=1\nbig=" + big + "\nafter=1\n";
  write_file(profile, text);

  Outcome read = launch(
      {.args = {"read", profile, "S", "big"}, .time_limit_seconds = 120, .measure_memory = true});
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.out.size(), big.size() + 1);
  EXPECT_TRUE(read.out == big + "\n");

  Outcome write = launch({.args = {"write", profile, "S", "after", "2"},
                          .time_limit_seconds = 120,
                          .measure_memory = true});
  EXPECT_EQ(write.status, 1);
  EXPECT_TRUE(read_file(profile) == "[S]\nbefore=1\nbig=" + big + "\nafter=2\n");

  Outcome dump = launch({.args = {"read_section", profile, "S"},
                         .out = OutputTarget::discard,
                         .time_limit_seconds = 120,
                         .measure_memory = true});
  EXPECT_EQ(dump.status, 1);
  // A few copies of the line at most, never more.
  for (const Outcome* run : {&read, &write, &dump})
    EXPECT_LT(run->peak_memory_kb, memory_bound(3 * 100 * 1024));
  std::printf("100 MB line: read %ld KiB, write %ld KiB, read_section %ld KiB peak memory\n",
              read.peak_memory_kb, write.peak_memory_kb, dump.peak_memory_kb);
}

TEST(LargeProfile, MergeOfOneKeyIntoOneHundredMegabytesStreamsTheTarget) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own memory is in the figure: skipped";
  TempDir dir;
  if (free_bytes(dir.path()) < 512 * kMiB) {
    GTEST_SKIP() << "less than 512 MB free beside the temporary directory: skipped";
  }
  const std::string target = dir.file("target.ini");
  std::size_t sections = write_large_profile(target, 100 * kMiB);
  const std::string middle = "s" + std::to_string(sections / 2);
  write_file(dir.file("one.ini"), "[" + middle + "]\nadded=1\n");
  struct stat before;
  ASSERT_EQ(stat(target.c_str(), &before), 0);

  Outcome merge = launch({.args = {"merge", target, dir.file("one.ini")},
                          .time_limit_seconds = 120,
                          .measure_memory = true});
  EXPECT_EQ(merge.status, 1) << merge.err;
  EXPECT_LE(merge.peak_memory_kb, 32 * 1024) << "merge of one key into 100 MB";
  struct stat after;
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_size, before.st_size + 8);
  // Added where write adds a key: after the last key line of its section.
  Outcome dump = launch({.args = {"read_section", target, middle}, .time_limit_seconds = 120});
  EXPECT_TRUE(dump.out.ends_with("key999=" + std::string(90, 'v') + "\nadded=1\n"));
  const std::string last = "s" + std::to_string(sections - 1);
  EXPECT_EQ(launch({.args = {"read", target, last, "key999"}}).out, std::string(90, 'v') + "\n");
  EXPECT_EQ(list_directory(dir.path()), (std::vector<std::string>{"one.ini", "target.ini"}));
  std::printf("merge of one key into 100 MB: %ld KiB peak memory\n", merge.peak_memory_kb);
}

}  // namespace
}  // namespace quillbox::test
