// The library and the signals of the program that uses it (the host,
// signal_host.cpp, with named temporary files): apply() leaves the host's
// own SIGTERM handler, its ignored SIGHUP and its signal mask as they are,
// also while a temporary file exists, so that a SIGTERM during apply() runs
// the host's handler; and a handler that calls the documented clean-up
// removes the temporary files of four threads writing at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace quillbox::test
