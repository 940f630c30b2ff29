// The Windows unit's write loop: a WriteFile that reports success with
// nothing written ends the write with an error of its own, not with
// whatever error an earlier call left behind.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/windows/system_calls.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

// Leaves "no such file" behind, as an earlier call might, and writes
// nothing.
BOOL WINAPI write_nothing(HANDLE, LPCVOID, DWORD, LPDWORD put, LPOVERLAPPED) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  *put = 0;
  return TRUE;
}

TEST(WindowsWriteLoop, NothingWrittenIsAFailureOfItsOwn) {
  TempDir dir;
  dir.write("f.txt", "x");
  platform::FileDescriptor file(platform::open_for_update(
      dir.file("f.txt").c_str(), platform::monotonic_milliseconds() + 1000));
  ASSERT_TRUE(file.is_open());
  platform::calls().WriteFile = write_nothing;
  const bool written = platform::write_all(file.get(), "abc", 3);
  platform::calls() = platform::real_calls();
  EXPECT_FALSE(written);
  EXPECT_EQ(platform::last_failure(), platform::Failure::other);
}

}  // namespace
}  // namespace quillbox::test
