// A writers' lock is let go by whichever thread closes its descriptor,
// although Windows lets a mutex go only from the thread that took it.
// (Threads of one process writing one profile: ThreadedApply, in
// tests/profile.)
#include <gtest/gtest.h>
#include <windows.h>

#include <future>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

long long in_seconds(int seconds) {
  return platform::monotonic_milliseconds() + 1000LL * seconds;
}

// One thread takes the lock and lives on; a second waits for the lock; a
// third closes the first one's descriptor. The waiting one gets the lock:
// it was let go, not left with the thread that took it until that thread
// ends.
TEST(WindowsWriterThreads, ALockIsLetGoByTheThreadThatClosesItsDescriptor) {
  TempDir dir;
  dir.write("p.ini", "[S]\r\nk=1\r\n");
  const std::string path = dir.file("p.ini");
  const int fd = platform::open_for_update(path.c_str(), in_seconds(5));
  ASSERT_GE(fd, 0);
  std::promise<bool> locked;
  std::promise<void> end;
  std::thread taker([&] {
    locked.set_value(platform::lock_exclusive_until(fd, in_seconds(5)));
    end.get_future().wait();
  });
  ASSERT_TRUE(locked.get_future().get());

  const int next = platform::open_for_update(path.c_str(), in_seconds(5));
  ASSERT_GE(next, 0);
  std::future<bool> waiter = std::async(
      std::launch::async, [next] { return platform::lock_exclusive_until(next, in_seconds(3)); });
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
