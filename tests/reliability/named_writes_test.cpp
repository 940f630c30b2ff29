// Many threads of one process writing at once on a FUSE file system (exFAT,
// without O_TMPFILE), so that every write has a named temporary file: more
// of them than the process keeps records of wait for one and all succeed,
// and a thread writing meanwhile on a file system with O_TMPFILE is never
// refused. Skipped where the image cannot be mounted.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <latch>
#include <mutex>
#include <quillbox/quillbox.hpp>
#include <string>
#include <thread>
#include <vector>

#include "reliability/exfat_file_system.h"
#include "reliability/profile_files.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

// Counts the writes that failed, and keeps the first message.
class Failures {
 public:
  void note(const Result<Applied>& applied) {
    if (applied) return;
    std::lock_guard<std::mutex> hold(guard_);
    if (count_++ == 0) first_ = applied.message();
  }
  int count() const { return count_; }
  const std::string& first() const { return first_; }

 private:
  std::mutex guard_;
  int count_ = 0;
  std::string first_;
};

Result<Applied> write_value(const std::string& profile, const std::string& value) {
  Edits edits;
  edits.write("S", "k", value);
  return quillbox::apply(profile, edits);
}

std::string profile_in(const std::string& directory, int lane) {
  return directory + "/p" + std::to_string(lane) + ".ini";
}

// The profiles p0.ini ... in the directory; gives their names.
std::vector<std::string> place_profiles(const std::string& directory, int count) {
  std::vector<std::string> names;
  for (int lane = 0; lane < count; ++lane) {
    write_file(profile_in(directory, lane), "[S]\nk=old\n");
    names.push_back("p" + std::to_string(lane) + ".ini");
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(NamedWrites, ThreeHundredAtOnceAllSucceed) {
  constexpr int kWriters = 300;
  constexpr int kWritesEach = 3;
  ExfatFileSystem exfat;
  if (!exfat.refusal().empty()) GTEST_SKIP() << "no exFAT here (" << exfat.refusal() << ")";
  const std::vector<std::string> names = place_profiles(exfat.path(), kWriters);
  Failures failures;
  std::latch start(kWriters);
  std::vector<std::thread> writers;
  for (int lane = 0; lane < kWriters; ++lane) {
    writers.emplace_back([&, lane] {
      start.arrive_and_wait();
      for (int n = 0; n < kWritesEach; ++n)
        failures.note(write_value(profile_in(exfat.path(), lane), "v" + std::to_string(n)));
    });
  }
  for (std::thread& writer : writers) writer.join();
  std::printf("%d of %d writes failed\n", failures.count(), kWriters * kWritesEach);
  EXPECT_EQ(failures.count(), 0) << failures.first();
  EXPECT_EQ(list_directory(exfat.path()), names);
  for (int lane = 0; lane < kWriters; ++lane)
    EXPECT_EQ(read_file(profile_in(exfat.path(), lane)), "[S]\nk=v2\n") << lane;
}

TEST(NamedWrites, AWriteWithAnUnnamedFileIsNeverRefusedMeanwhile) {
  constexpr int kNamedWriters = 256;
  // Few: each shares two cores with the 256 named writers on a CI machine.
  constexpr int kPlainWrites = 20;
  ExfatFileSystem exfat;
  if (!exfat.refusal().empty()) GTEST_SKIP() << "no exFAT here (" << exfat.refusal() << ")";
  const std::vector<std::string> names = place_profiles(exfat.path(), kNamedWriters);
  TempDir plain;
  write_file(plain.file("plain.ini"), "[S]\nk=old\n");
  Failures named_failures;
  std::atomic<bool> done{false};
  std::latch start(kNamedWriters + 1);
  std::vector<std::thread> writers;
  for (int lane = 0; lane < kNamedWriters; ++lane) {
    writers.emplace_back([&, lane] {
      start.arrive_and_wait();
      while (!done.load()) named_failures.note(write_value(profile_in(exfat.path(), lane), "n"));
    });
  }
  start.arrive_and_wait();
  Failures plain_failures;
  for (int n = 0; n < kPlainWrites; ++n)
    plain_failures.note(write_value(plain.file("plain.ini"), std::to_string(n)));
  done.store(true);
  for (std::thread& writer : writers) writer.join();
  std::printf("%d of %d writes on the plain file system failed, %d named writes failed\n",
              plain_failures.count(), kPlainWrites, named_failures.count());
  EXPECT_EQ(plain_failures.count(), 0) << plain_failures.first();
  EXPECT_EQ(named_failures.count(), 0) << named_failures.first();
  EXPECT_EQ(read_file(plain.file("plain.ini")),
            "[S]\nk=" + std::to_string(kPlainWrites - 1) + "\n");
  EXPECT_EQ(plain.entries(), std::vector<std::string>{"plain.ini"});
  EXPECT_EQ(list_directory(exfat.path()), names);
}

}  // namespace
}  // namespace quillbox::test
