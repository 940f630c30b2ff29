// Writers that are threads of one process: each takes the profile's lock
// in turn, and a lock is let go by whichever thread closes its descriptor,
// although Windows lets a mutex go only from the thread that took it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <future>
#include <quillbox/edits.hpp>
#include <quillbox/utf8_path.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr int kThreads = 16;
constexpr int kEditsEach = 50;

std::string key_of(int thread, int edit) {
  return std::string("t").append(std::to_string(thread)).append("e").append(std::to_string(edit));
}

TEST(WindowsWriterThreads, ThreadsApplyingEditsToOneProfileLoseNothing) {
  TempDir dir;
  dir.write("p.ini", "[S]\r\n");
  const auto path = utf8_path(dir.file("p.ini"));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      for (int edit = 0; edit < kEditsEach; ++edit) {
        Edits edits;
        edits.write("S", key_of(thread, edit), "v");
        if (!apply(path, edits)) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  const std::string text = dir.read("p.ini");
  int landed = 0;
  for (int thread = 0; thread < kThreads; ++thread) {
    for (int edit = 0; edit < kEditsEach; ++edit) {
      if (text.find("\r\n" + key_of(thread, edit) + "=v\r\n") != std::string::npos) ++landed;
    }
  }
  EXPECT_EQ(landed, kThreads * kEditsEach);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
}

// One thread takes the lock and lives on; a second waits for the lock; a
// third closes the first one's descriptor. The waiting one gets the lock:
// it was let go, not left with the thread that took it until that thread
// ends.
TEST(WindowsWriterThreads, ALockIsLetGoByTheThreadThatClosesItsDescriptor) {
  TempDir dir;
  dir.write("p.ini", "[S]\r\nk=1\r\n");
  const std::string path = dir.file("p.ini");
  const int fd = platform::open_for_update(path.c_str());
  ASSERT_GE(fd, 0);
  std::promise<bool> locked;
  std::promise<void> end;
  std::thread taker([&] {
    locked.set_value(platform::lock_exclusive_until(fd, platform::monotonic_milliseconds() + 5000));
    end.get_future().wait();
  });
  ASSERT_TRUE(locked.get_future().get());

  const int next = platform::open_for_update(path.c_str());
  ASSERT_GE(next, 0);
  std::future<bool> waiter = std::async(std::launch::async, [next] {
    return platform::lock_exclusive_until(next, platform::monotonic_milliseconds() + 3000);
  });
  // The waiter waits for the lock by now.
  Sleep(500);
  std::thread closer([fd] { platform::close_fd(fd); });
  closer.join();
  EXPECT_TRUE(waiter.get());
  platform::close_fd(next);
  end.set_value();
  taker.join();
}

}  // namespace
}  // namespace quillbox::test
