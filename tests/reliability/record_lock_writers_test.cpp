// Writers of other programs that lock the profile with lockf() (a record
// lock, as Python's fcntl.lockf and crudini take it) and replace it by a
// rename, writing one profile at the same time as the program: every key of
// both kinds of writer lands.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <quillbox/reading.hpp>
#include <sstream>

#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr int kLanes = 8;
constexpr int kRounds = 50;
constexpr int kTries = 5;  // of a write that waited out the lock

// One writer of the other kind: for each round it opens the profile, waits
// for lockf on it, makes sure the name still names the file it locked (or
// starts again), reads it, adds its key, writes a file beside it and renames
// that over the profile, all while holding the lock on the old one.
constexpr const char* kLockfWriter = R"(
import fcntl, os, sys
path, lane, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
for n in range(rounds):
    while True:
        fd = os.open(path, os.O_RDWR)
        try:
            fcntl.lockf(fd, fcntl.LOCK_EX)
            named, held = os.stat(path), os.fstat(fd)
            if (named.st_dev, named.st_ino) != (held.st_dev, held.st_ino):
                continue
            data = b""
            while True:
                block = os.read(fd, 65536)
                if not block:
                    break
                data += block
            data += ("p%s_%d=%d\n" % (lane, n, n)).encode()
            temporary = path + ".lockf" + lane
            with open(temporary, "wb") as out:
                out.write(data)
                out.flush()
                os.fsync(out.fileno())
            os.rename(temporary, path)
            break
        finally:
            os.close(fd)
)";

// python3 from PATH; empty when there is none.
std::string python_program() {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    std::string candidate = directory + "/python3";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::vector<std::string> program_write(const std::string& profile, int lane, int n) {
  std::string key = "q" + std::to_string(lane) + "_" + std::to_string(n);
  return {"write", profile, "S", key, std::to_string(n)};
}

TEST(RecordLockWriters, LockfWritersAndTheProgramLoseNoKeyOfEachOther) {
  const std::string python = python_program();
  if (python.empty()) GTEST_SKIP() << "no python3 on PATH: skipped";
  TempDir dir;
  const std::string profile = dir.file("shared.ini");
  write_file(profile, "[S]\nseed=1\n");

  std::map<pid_t, int> program_lanes;  // pid -> lane
  std::map<pid_t, int> lockf_lanes;
  std::vector<int> done(kLanes, 0);
  std::vector<int> tries(kLanes, 0);
  int given_up = 0;
  std::vector<std::string> failed;
  auto start_next = [&](int lane) {
    program_lanes[start({.args = program_write(profile, lane, done[lane])})] = lane;
  };
  for (int lane = 0; lane < kLanes; ++lane) {
    Launch writer{
        .args = {"-c", kLockfWriter, profile, std::to_string(lane), std::to_string(kRounds)},
        .program = python};
    lockf_lanes[start(writer)] = lane;
    start_next(lane);
  }
  while (!program_lanes.empty() || !lockf_lanes.empty()) {
    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    ASSERT_GT(pid, 0);
    const bool ok = WIFEXITED(status);
    if (auto found = lockf_lanes.find(pid); found != lockf_lanes.end()) {
      if (!ok || WEXITSTATUS(status) != 0) {
        failed.push_back("lockf writer " + std::to_string(found->second));
      }
      lockf_lanes.erase(found);
      continue;
    }
    const int lane = program_lanes.at(pid);
    program_lanes.erase(pid);
    // A write that waited out its 10 s for the lock gives 0 and changes
    // nothing (on a slow machine, 16 writers can keep one waiting that long):
    // the write is tried again, as a script would; it is no lost update.
    if (ok && WEXITSTATUS(status) == 0 && tries[lane] < kTries) {
      ++tries[lane];
      ++given_up;
      start_next(lane);
      continue;
    }
    if (!ok || WEXITSTATUS(status) != 1)
      failed.push_back(program_write(profile, lane, done[lane])[3]);
    tries[lane] = 0;
    if (++done[lane] < kRounds) start_next(lane);
  }
  EXPECT_TRUE(failed.empty()) << failed.size() << " writers failed, the first " << failed.front();
  if (given_up > 0) std::printf("%d writes waited out the lock and were tried again\n", given_up);

  Result<Profile> written = Profile::load(profile);
  ASSERT_TRUE(written.has_value());
  int lost = 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    for (int n = 0; n < kRounds; ++n) {
      const std::string value = std::to_string(n);
      const std::string suffix = std::to_string(lane) + "_" + value;
      lost += written->value("S", "q" + suffix) != value;
      lost += written->value("S", "p" + suffix) != value;
    }
  }
  EXPECT_EQ(lost, 0) << "keys lost of " << 2 * kLanes * kRounds;
  EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{"shared.ini"});
  std::printf(
      "%d writers of the program and %d lockf writers, %d writes each, into one profile: "
      "%d keys of %d lost\n",
      kLanes, kLanes, kRounds, lost, 2 * kLanes * kRounds);
}

}  // namespace
}  // namespace quillbox::test
