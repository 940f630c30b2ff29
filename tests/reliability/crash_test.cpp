// Crash safety: writers killed with SIGKILL at random moments while they
// rewrite a profile of tens of megabytes. The profile always holds, byte for
// byte, the complete old or the complete new contents, and the next write
// works. A kill in the instant between the new contents getting their hidden
// name and their rename over the profile leaves them under that name, whole;
// nothing else is ever left.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <random>

#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr int kKills = 40;

double seconds_now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Timed {
  Outcome outcome;
  double seconds;
};

Timed timed_run(const std::vector<std::string>& args) {
  double start = seconds_now();
  Outcome outcome = launch({.args = args, .time_limit_seconds = 120});
  return {outcome, seconds_now() - start};
}

// Kills a run of args after `delay` seconds (if it still runs); true when
// the kill ended it.
bool run_and_kill(const std::vector<std::string>& args, double delay) {
  pid_t pid = start({.args = args});
  timespec pause{
      static_cast<time_t>(delay),
      static_cast<long>((delay - static_cast<double>(static_cast<time_t>(delay))) * 1e9)};
  nanosleep(&pause, nullptr);
  kill(pid, SIGKILL);
  return finish(pid).signal == SIGKILL;
}

struct Tally {
  int killed = 0;
  int old_kept = 0;
  int new_written = 0;
  int named_copies = 0;
};

// Removes the hidden copies of the new contents that a kill between their
// naming and their rename left in directory; their number. Each must hold
// the new contents whole, and the profile then the old ones.
int remove_named_copies(const std::string& directory, const std::string& new_text,
                        bool profile_is_old) {
  int copies = 0;
  for (const std::string& name : list_directory(directory)) {
    if (name.rfind(".quillbox-", 0) != 0) continue;
    const std::string path = directory + "/" + name;
    EXPECT_TRUE(read_file(path) == new_text) << name << " is not a whole copy of the new contents";
    EXPECT_TRUE(profile_is_old) << name << " left beside a profile that holds the new contents";
    unlink(path.c_str());
    ++copies;
  }
  return copies;
}

// Repeats: restore `old_text`, start the command, kill it at a random moment
// within about its normal duration, check the profile, and run the command
// once more to its end.
Tally kill_repeatedly(const std::string& label, const std::vector<std::string>& args,
                      const std::string& profile, const std::string& old_text,
                      const std::string& new_text, double duration, unsigned seed) {
  const std::string directory = profile.substr(0, profile.rfind('/'));
  const std::vector<std::string> files = list_directory(directory);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> moment(0, duration * 1.5);
  Tally tally;
  for (int i = 0; i < kKills; ++i) {
    write_file(profile, old_text);
    double delay = moment(random);
    tally.killed += run_and_kill(args, delay);
    std::string now = read_file(profile);
    bool is_old = now == old_text, is_new = now == new_text;
    tally.old_kept += is_old;
    tally.new_written += is_new;
    EXPECT_TRUE(is_old || is_new) << label << ": killed after " << delay << " s, the profile holds "
                                  << now.size() << " bytes, neither old (" << old_text.size()
                                  << ") nor new (" << new_text.size() << ")";
    if (!is_old && !is_new) break;
    tally.named_copies += remove_named_copies(directory, new_text, is_old);
    // The next write works.
    Outcome next = launch({.args = args, .time_limit_seconds = 120});
    EXPECT_EQ(next.status, 1) << label << ": the write after a kill failed: " << next.err;
    EXPECT_TRUE(read_file(profile) == new_text) << label << ": the write after a kill";
    EXPECT_EQ(list_directory(directory), files) << label << ": left behind after a kill";
  }
  std::printf(
      "%s: %d runs killed at random (%d of them before the end), %d left the old "
      "contents, %d the new, none anything else; %d between naming and renaming the new "
      "contents left them whole under the hidden name\n",
      label.c_str(), kKills, tally.killed, tally.old_kept, tally.new_written, tally.named_copies);
  return tally;
}

TEST(Crash, KilledWritesLeaveOldOrNewContents) {
  TempDir dir;
  const std::string profile = dir.file("big.ini");
  const std::string old_text = generated_profile(600, 500, 90);  // about 28 MB
  write_file(profile, old_text);
  const std::vector<std::string> args = {"write", profile, "s300", "k250", "changed"};
  Timed clean = timed_run(args);
  ASSERT_EQ(clean.outcome.status, 1) << clean.outcome.err;
  const std::string new_text = read_file(profile);
  ASSERT_NE(new_text, old_text);

  Tally tally = kill_repeatedly("write of a 28 MB profile", args, profile, old_text, new_text,
                                clean.seconds, 20261222);
  EXPECT_GT(tally.killed, 0) << "no kill landed while the program ran";

  // The next write works and leaves nothing else behind.
  write_file(profile, old_text);
  Outcome next = launch({.args = args, .time_limit_seconds = 120});
  EXPECT_EQ(next.status, 1);
  EXPECT_EQ(read_file(profile), new_text);
  EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{"big.ini"});
}

TEST(Crash, KilledMergesLeaveOldOrNewContents) {
  TempDir dir;
  const std::string profile = dir.file("big.ini");
  const std::string source = dir.file("source.ini");
  const std::string old_text = generated_profile(400, 500, 90);  // about 19 MB
  write_file(source, "[s1]\nk1=merged\nnew=1\n[s399]\nk499=merged\n[fresh]\nx=1\n");
  write_file(profile, old_text);
  const std::vector<std::string> args = {"merge", profile, source};
  Timed clean = timed_run(args);
  ASSERT_EQ(clean.outcome.status, 1) << clean.outcome.err;
  const std::string new_text = read_file(profile);
  ASSERT_NE(new_text, old_text);

  kill_repeatedly("merge into a 19 MB profile", args, profile, old_text, new_text, clean.seconds,
                  1222);
  write_file(profile, old_text);
  EXPECT_EQ(launch({.args = args, .time_limit_seconds = 120}).status, 1);
  EXPECT_EQ(read_file(profile), new_text);
  EXPECT_EQ(list_directory(dir.path()), (std::vector<std::string>{"big.ini", "source.ini"}));
}

TEST(Crash, KilledCreationLeavesNoPartialProfile) {
  TempDir dir;
  const std::string profile = dir.file("fresh.ini");
  const std::vector<std::string> args = {"write", profile, "S", "k", "value"};
  Timed clean = timed_run(args);
  ASSERT_EQ(clean.outcome.status, 1);
  const std::string new_text = read_file(profile);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> moment(0, clean.seconds * 1.2);
  int killed = 0, created = 0;
  for (int i = 0; i < kKills; ++i) {
    unlink(profile.c_str());
    killed += run_and_kill(args, moment(random));
    bool exists = path_exists(profile);
    created += exists;
    if (exists) {
      EXPECT_EQ(read_file(profile), new_text) << "a partly written new profile";
    }
  }
  std::size_t leftovers = list_directory(dir.path()).size() - (path_exists(profile) ? 1 : 0);
  std::printf(
      "creation of a missing profile: %d runs killed at random (%d before the end), "
      "%d created it whole, %d left none, %zu other files left behind\n",
      kKills, killed, created, kKills - created, leftovers);
  unlink(profile.c_str());
  EXPECT_EQ(launch({.args = args}).status, 1);
  EXPECT_EQ(read_file(profile), new_text);
}

}  // namespace
}  // namespace quillbox::test
