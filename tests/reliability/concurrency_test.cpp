// Concurrency and load: many processes write different keys of one profile
// at the same moment while others read it. Every key lands, no reader ever
// sees a partial profile or an error, and no scratch file is left. Bounded
// in count and in time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <quillbox/reading.hpp>

#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr int kWriters = 8;
constexpr int kWritesEach = 25;
constexpr int kReaders = 3;
constexpr double kTimeLimitSeconds = 240;

double seconds_now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string initial_profile() {
  std::string text = "[head]\nfirst=1\n";
  for (int i = 0; i < kWriters; ++i) {
    text += "[s" + std::to_string(i) + "]\nseed=1\n\n";
  }
  text += "[shared]\nseed=1\n\n" + generated_profile(200, 20, 30) + "[tail]\nlast=1\n";
  return text;
}

// The command that writer `lane` runs as its write number `n`: most go to its
// own section, every fifth to the section that all writers share.
std::vector<std::string> write_of(const std::string& profile, int lane, int n) {
  std::string key = "w" + std::to_string(lane) + "_" + std::to_string(n);
  std::string section = n % 5 == 4 ? "shared" : "s" + std::to_string(lane);
  return {"write", profile, section, key, "value " + key};
}

// A profile that a reader finds on disk must be whole: it starts and ends as
// the initial one does.
bool whole(const std::string& text) {
  return text.starts_with("[head]\nfirst=1\n") && text.ends_with("[tail]\nlast=1\n");
}

struct Lane {
  pid_t pid = -1;
  int done = 0;
  int failures = 0;
};

TEST(Concurrency, WritersOfDifferentKeysAllLandWhileReadersSeeWholeProfiles) {
  TempDir dir;
  const std::string profile = dir.file("shared.ini");
  write_file(profile, initial_profile());
  const std::vector<std::vector<std::string>> reads = {{"read", profile, "tail", "last"},
                                                       {"read", profile, "head", "first"},
                                                       {"read_section", profile, "tail"}};

  std::vector<Lane> writers(kWriters), readers(kReaders);
  std::map<pid_t, std::pair<bool, int>> running;  // pid -> (is writer, lane)
  auto start_writer = [&](int lane) {
    writers[lane].pid = start({.args = write_of(profile, lane, writers[lane].done)});
    running[writers[lane].pid] = {true, lane};
  };
  auto start_reader = [&](int lane) {
    readers[lane].pid = start({.args = reads[static_cast<std::size_t>(lane)]});
    running[readers[lane].pid] = {false, lane};
  };
  for (int lane = 0; lane < kWriters; ++lane) start_writer(lane);
  for (int lane = 0; lane < kReaders; ++lane) start_reader(lane);

  int writes_left = kWriters * kWritesEach;
  int direct_reads = 0, partial = 0;
  const double deadline = seconds_now() + kTimeLimitSeconds;
  while (!running.empty()) {
    ASSERT_LT(seconds_now(), deadline) << "the writers did not finish in time";
    int status = 0;
    pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) {
      // Meanwhile, read the profile directly, as any other program would.
      partial += !whole(read_file(profile));
      ++direct_reads;
      continue;
    }
    auto [is_writer, lane] = running[pid];
    running.erase(pid);
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 1;
    Lane& entry = is_writer ? writers[lane] : readers[lane];
    entry.failures += !ok;
    ++entry.done;
    if (is_writer) {
      --writes_left;
      if (entry.done < kWritesEach) start_writer(lane);
    } else if (writes_left > 0) {
      start_reader(lane);
    }
  }

  int reads_done = 0;
  for (const Lane& reader : readers) {
    EXPECT_EQ(reader.failures, 0) << "a reader saw an error or a missing value";
    reads_done += reader.done;
  }
  for (const Lane& writer : writers) EXPECT_EQ(writer.failures, 0) << "a write failed";
  EXPECT_EQ(partial, 0) << "a direct read saw a partial profile";
  Result<Profile> written = Profile::load(profile);
  ASSERT_TRUE(written.has_value());
  for (int lane = 0; lane < kWriters; ++lane) {
    for (int n = 0; n < kWritesEach; ++n) {
      std::vector<std::string> words = write_of(profile, lane, n);
      EXPECT_EQ(written->value(words[2], words[3]), words[4]) << words[3] << " did not land";
    }
  }
  EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{"shared.ini"});
  std::printf(
      "%d writers wrote %d keys concurrently while %d readers ran %d reads and %d "
      "direct reads were made: every key landed, no error, no partial profile\n",
      kWriters, kWriters * kWritesEach, kReaders, reads_done, direct_reads);
}

TEST(Concurrency, WritersCreatingTheSameMissingProfileAllLand) {
  constexpr int kRounds = 10;
  for (int round = 0; round < kRounds; ++round) {
    TempDir dir;
    const std::string profile = dir.file("new.ini");
    std::vector<pid_t> pids;
    for (int lane = 0; lane < kWriters; ++lane) {
      pids.push_back(start({.args = {"write", profile, lane % 2 ? "odd" : "even",
                                     "k" + std::to_string(lane), "v" + std::to_string(lane)}}));
    }
    for (pid_t pid : pids) EXPECT_EQ(finish(pid).status, 1) << "round " << round;
    Result<Profile> created = Profile::load(profile);
    ASSERT_TRUE(created.has_value()) << "round " << round;
    for (int lane = 0; lane < kWriters; ++lane) {
      EXPECT_EQ(created->value(lane % 2 ? "odd" : "even", "k" + std::to_string(lane)),
                "v" + std::to_string(lane))
          << "round " << round << ": k" << lane << " did not land in\n"
          << read_file(profile);
    }
    EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{"new.ini"});
  }
  std::printf(
      "%d rounds of %d processes creating one missing profile at once: every key "
      "landed\n",
      kRounds, kWriters);
}

TEST(Concurrency, AWriterThatCannotGetTheLockGivesUpInTimeAndTouchesNothing) {
  TempDir dir;
  const std::string profile = dir.file("held.ini");
  write_file(profile, "[S]\na=1\n");
  int holder = open(profile.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  double started = seconds_now();
  Outcome got = launch({.args = {"write", profile, "S", "a", "2"}, .time_limit_seconds = 60});
  double waited = seconds_now() - started;
  close(holder);
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, 0);
  EXPECT_LT(waited, 30) << "the wait for the lock is not bounded";
  EXPECT_EQ(read_file(profile), "[S]\na=1\n");
  EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{"held.ini"});
  std::printf("a write that could not get the lock gave up after %.1f s\n", waited);
}

TEST(Concurrency, ListEditsAndMergesOfOneProfileAllLand) {
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    TempDir dir;
    const std::string profile = dir.file("lists.ini");
    write_file(profile, "[S]\nlist=base\n[T]\nt=1\n");
    std::vector<pid_t> pids;
    for (int lane = 0; lane < kWriters; ++lane) {
      std::string source = dir.file("source" + std::to_string(lane) + ".ini");
      write_file(source, "[M" + std::to_string(lane) + "]\nm=" + std::to_string(lane) + "\n");
      pids.push_back(
          start({.args = {"add_to_list", profile, "S", "list", "e" + std::to_string(lane)}}));
      pids.push_back(start({.args = {"merge", profile, source}}));
    }
    for (pid_t pid : pids) EXPECT_EQ(finish(pid).status, 1) << "round " << round;
    Result<Profile> edited = Profile::load(profile);
    ASSERT_TRUE(edited.has_value()) << "round " << round;
    const std::optional<std::string_view> list = edited->value("S", "list");
    ASSERT_TRUE(list.has_value()) << "round " << round;
    for (int lane = 0; lane < kWriters; ++lane) {
      std::string element = "e" + std::to_string(lane);
      EXPECT_NE(("," + std::string(*list) + ",").find("," + element + ","), std::string::npos)
          << "round " << round << ": " << element << " was lost from " << *list;
      EXPECT_TRUE(edited->value("M" + std::to_string(lane), "m").has_value())
          << "round " << round << ": the merge of source " << lane << " was lost";
    }
  }
  std::printf(
      "%d rounds of %d list edits of one key and %d merges into one profile at once: "
      "every element and every merged key landed\n",
      kRounds, kWriters, kWriters);
}

// Writers that keep one profile busy: each runs its own keys one write at a
// time, so that a write often finds the profile replaced while it waited.
// None may give up while its wait for the lock has not run out.
TEST(Concurrency, BusyWritersOfOneProfileNeverGiveUpEarly) {
  constexpr int kBusyWriters = 16;
  constexpr int kKeysEach = 60;
  constexpr int kRounds = 3;
  // A bound against a hang only, well inside ctest's: on a loaded machine
  // (the sanitizers, every test at once) the rounds take minutes, and what
  // the test asserts is that no write gave up.
  const double deadline = seconds_now() + 480;
  auto write_number = [](const std::string& profile, int lane, int n) {
    std::string key = "w" + std::to_string(lane) + "_" + std::to_string(n);
    return std::vector<std::string>{"write", profile, "S", key, "value " + key};
  };
  for (int round = 0; round < kRounds; ++round) {
    TempDir dir;
    const std::string profile = dir.file("busy.ini");
    write_file(profile, "[S]\nseed=1\n");
    std::map<pid_t, int> running;  // pid -> lane
    std::vector<int> done(kBusyWriters, 0);
    std::vector<std::string> failed;
    auto start_next = [&](int lane) {
      running[start({.args = write_number(profile, lane, done[lane])})] = lane;
    };
    for (int lane = 0; lane < kBusyWriters; ++lane) start_next(lane);
    while (!running.empty() && seconds_now() < deadline) {
      int status = 0;
      pid_t pid = waitpid(-1, &status, WNOHANG);
      if (pid <= 0) {
        usleep(200);
        continue;
      }
      int lane = running[pid];
      running.erase(pid);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) {
        failed.push_back(write_number(profile, lane, done[lane])[3]);
      }
      if (++done[lane] < kKeysEach) start_next(lane);
    }
    for (const auto& [pid, lane] : running) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(running.empty()) << "round " << round << ": the writers did not finish in time";
    EXPECT_TRUE(failed.empty()) << "round " << round << ": " << failed.size()
                                << " writes gave up, the first " << failed.front();
    Result<Profile> written = Profile::load(profile);
    ASSERT_TRUE(written.has_value()) << "round " << round;
    for (int lane = 0; lane < kBusyWriters; ++lane) {
      for (int n = 0; n < kKeysEach; ++n) {
        std::vector<std::string> words = write_number(profile, lane, n);
        EXPECT_EQ(written->value("S", words[3]), words[4])
            << "round " << round << ": " << words[3] << " did not land";
      }
    }
    EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{"busy.ini"});
  }
  std::printf(
      "%d rounds of %d writers writing %d keys each, one write at a time: every write "
      "succeeded and every key landed\n",
      kRounds, kBusyWriters, kKeysEach);
}

}  // namespace
}  // namespace quillbox::test
