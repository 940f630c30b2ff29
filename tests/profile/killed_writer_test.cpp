#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform.h"
#include "profile.h"
#include "support/run_program.h"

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

// Writes that take their time, so that the kill lands in the middle.
ssize_t slow_write(int fd, const void* buffer, size_t count) {
  pause_milliseconds(5);
  return platform::real_calls().write(fd, buffer, count);
}

off_t size_of(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// Starts a writer in a child process; slow makes its writes crawl.
pid_t start_writer(const std::string& file, bool slow) {
  pid_t child = fork();
  if (child == 0) {
    alarm(60);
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
  std::string scratch;
  make_scratch_name(file.c_str(), scratch);
  const std::string old_contents = large_profile();
  dir.write("expected.ini", old_contents);
  ASSERT_EQ(
      write_profile_string("Section10000", "key2", "new value", dir.file("expected.ini").c_str()),
      9);
  const std::string new_contents = dir.read("expected.ini");

  // Killed while the scratch file is half written: the old contents stand.
  dir.write("p.ini", old_contents);
  pid_t child = start_writer(file, true);
  ASSERT_GT(child, 0);
  for (int waited = 0; waited < 10000 && size_of(scratch) <= 0; ++waited) pause_milliseconds(1);
  kill_and_reap(child);
  EXPECT_EQ(dir.read("p.ini"), old_contents);

  // Killed at other moments: the profile is always old or new, never partial.
  for (long delay : {0L, 1L, 2L, 4L, 8L, 16L}) {
    dir.write("p.ini", old_contents);
    child = start_writer(file, false);
    ASSERT_GT(child, 0);
    pause_milliseconds(delay);
    kill_and_reap(child);
    std::string left = dir.read("p.ini");
    EXPECT_TRUE(left == old_contents || left == new_contents) << "delay " << delay;
  }

  // The next writer deletes the partial copy and finishes the job.
  dir.write("p.ini", old_contents);
  EXPECT_EQ(write_profile_string("Section10000", "key2", "new value", file.c_str()), 9);
  EXPECT_EQ(dir.read("p.ini"), new_contents);
  EXPECT_FALSE(platform::exists(scratch.c_str()));
}

}  // namespace
}  // namespace quillbox
