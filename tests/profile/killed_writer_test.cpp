#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix/system_calls.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

std::string large_profile() {
  std::string text;
  for (int section = 0; section < 20000; ++section) {
    text += "[Section" + std::to_string(section) + "]\n";
    for (int key = 0; key < 5; ++key) text += "key" + std::to_string(key) + "=some value\n";
  }
  return text;
}

void pause_milliseconds(long milliseconds) {
  timespec pause{0, milliseconds * 1000000};
  nanosleep(&pause, nullptr);
}

// The writing end of a pipe on which a slow writer tells that it has begun.
int started_signal = -1;

// Writes that take their time, so that the kill lands in the middle.
ssize_t slow_write(int fd, const void* buffer, size_t count) {
  if (started_signal >= 0) {
    platform::real_calls().write(started_signal, "w", 1);
    started_signal = -1;
  }
  pause_milliseconds(5);
  return platform::real_calls().write(fd, buffer, count);
}

// Starts a writer in a child process; slow makes its writes crawl, and
// started (when given) receives a byte once the first one is made.
pid_t start_writer(const std::string& file, bool slow, int started = -1) {
  pid_t child = fork();
  if (child == 0) {
    alarm(60);
    started_signal = started;
    if (slow) platform::calls().write = slow_write;
    _exit(write_profile_string("Section10000", "key2", "new value", file.c_str()) == 9 ? 0 : 1);
  }
  return child;
}

void kill_and_reap(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

TEST(KilledWriter, LeavesTheProfileWhole) {
  test::TempDir dir;
  std::string file = dir.file("p.ini");
  const std::string old_contents = large_profile();
  dir.write("expected.ini", old_contents);
  ASSERT_EQ(
      write_profile_string("Section10000", "key2", "new value", dir.file("expected.ini").c_str()),
      9);
  const std::string new_contents = dir.read("expected.ini");

  // Killed while the new contents are half written: the old contents
  // stand, and the private file is gone with the process.
  dir.write("p.ini", old_contents);
  int started[2];
  ASSERT_EQ(pipe(started), 0);
  pid_t child = start_writer(file, true, started[1]);
  ASSERT_GT(child, 0);
  close(started[1]);
  char byte;
  EXPECT_EQ(read(started[0], &byte, 1), 1);
  close(started[0]);
  kill_and_reap(child);
  EXPECT_EQ(dir.read("p.ini"), old_contents);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"expected.ini", "p.ini"}));

  // Killed at other moments: the profile is always old or new, never partial.
  // A kill in the instant between the new contents' hidden name and their
  // rename leaves them there whole, beside the old profile.
  for (long delay : {0L, 1L, 2L, 4L, 8L, 16L}) {
    dir.write("p.ini", old_contents);
    child = start_writer(file, false);
    ASSERT_GT(child, 0);
    pause_milliseconds(delay);
    kill_and_reap(child);
    std::string left = dir.read("p.ini");
    EXPECT_TRUE(left == old_contents || left == new_contents) << "delay " << delay;
    for (const std::string& name : dir.entries()) {
      if (name.rfind(".quillbox-", 0) != 0) continue;
      EXPECT_EQ(dir.read(name), new_contents) << "delay " << delay;
      EXPECT_EQ(left, old_contents) << "delay " << delay;
      std::remove(dir.file(name).c_str());
    }
  }

  // Nothing is left behind, and the next writer finishes the job.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"expected.ini", "p.ini"}));
  dir.write("p.ini", old_contents);
  EXPECT_EQ(write_profile_string("Section10000", "key2", "new value", file.c_str()), 9);
  EXPECT_EQ(dir.read("p.ini"), new_contents);
}

}  // namespace
}  // namespace quillbox
