// The library and the signals of the program that uses it (the host,
// signal_host.cpp, with named temporary files): apply() leaves the host's
// own SIGTERM handler, its ignored SIGHUP and its signal mask as they are,
// also while a temporary file exists, so that a SIGTERM during apply() runs
// the host's handler; and a handler that calls the documented clean-up
// removes the temporary files of four threads writing at once, and of 300
// threads writing again and again when the signal comes (on exFAT through
// FUSE, and with unnamed files refused elsewhere), every profile whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "reliability/exfat_file_system.h"
#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

Outcome run_host(const std::string& mode, const std::string& directory) {
  return launch(
      {.args = {mode, directory}, .time_limit_seconds = 60, .program = QUILLBOX_SIGNAL_HOST});
}

TEST(HostProgram, KeepsItsOwnSignalHandlingAcrossApply) {
  TempDir dir;
  write_file(dir.file("host.ini"), "[Host]\nkey=old\n");
  Outcome got = run_host("keeps", dir.path());
  EXPECT_EQ(got.signal, 0) << "the host was ended by " << strsignal(got.signal);
  EXPECT_EQ(got.status, 0) << got.out << got.err;
  EXPECT_EQ(got.out, "");
}

TEST(HostProgram, ItsCleanUpRemovesTheTemporaryFilesOfFourThreads) {
  constexpr int kRounds = 5;
  const std::vector<std::string> profiles = {"p0.ini", "p1.ini", "p2.ini", "p3.ini"};
  const std::string old_text = generated_profile(20, 20, 30);
  int clean = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    for (const std::string& name : profiles) write_file(dir.file(name), old_text);
    Outcome got = run_host("threads", dir.path());
    EXPECT_EQ(got.signal, SIGTERM) << got.out << got.err;
    const std::vector<std::string> left = list_directory(dir.path());
    EXPECT_EQ(left, profiles);
    clean += left == profiles;
    for (const std::string& name : profiles)
      EXPECT_TRUE(read_file(dir.file(name)) == old_text) << name;
  }
  std::printf("%d of %d rounds left no temporary file\n", clean, kRounds);
}

// The two texts a storm's writes give a profile in turn.
std::string storm_text(const std::string& value) {
  return "[S]\nk=" + value + "\n" + generated_profile(4, 8, 20);
}

// Rounds of the storm in fresh directories inside `where`; after each, the
// directory holds the profiles and nothing else, each of them whole.
void expect_storms_leave_nothing(const std::string& where, int writers, int rounds,
                                 const std::vector<std::string>& options) {
  int clean = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string directory = where + "/round" + std::to_string(round);
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    std::vector<std::string> profiles;
    for (int i = 0; i < writers; ++i) {
      profiles.push_back("p" + std::to_string(i) + ".ini");
      write_file(directory + "/" + profiles.back(), storm_text("aaaa"));
    }
    std::sort(profiles.begin(), profiles.end());
    std::vector<std::string> args = {"storm", directory, std::to_string(writers)};
    args.insert(args.end(), options.begin(), options.end());
    Outcome got = launch({.args = args, .time_limit_seconds = 60, .program = QUILLBOX_SIGNAL_HOST});
    EXPECT_EQ(got.signal, SIGTERM) << got.out << got.err;
    const std::vector<std::string> left = list_directory(directory);
    EXPECT_EQ(left, profiles);
    clean += left == profiles;
    int broken = 0;
    for (const std::string& name : profiles) {
      const std::string text = read_file(directory + "/" + name);
      broken += text != storm_text("aaaa") && text != storm_text("bbbb");
      std::remove((directory + "/" + name).c_str());
    }
    EXPECT_EQ(broken, 0);
    for (const std::string& name : left) std::remove((directory + "/" + name).c_str());
    rmdir(directory.c_str());
  }
  std::printf("%d of %d rounds of %d writers left no temporary file\n", clean, rounds, writers);
}

TEST(HostProgram, ItsCleanUpLeavesNothingOfThreeHundredThreadsOnFuse) {
  ExfatFileSystem exfat;
  if (!exfat.refusal().empty()) GTEST_SKIP() << "no exFAT here (" << exfat.refusal() << ")";
  expect_storms_leave_nothing(exfat.path(), 300, 5, {});
}

TEST(HostProgram, ItsCleanUpLeavesNothingOfThreeHundredThreadsWithNamedFiles) {
  TempDir dir;
  expect_storms_leave_nothing(dir.path(), 300, 10, {"named"});
}

}  // namespace
}  // namespace quillbox::test
