// A profile whose access list does not let this process write it is
// refused at once, not waited for as a profile held by another program is.
// (Wine does not apply access lists to files: the refusal comes from the
// open, made to fail as Windows fails it.)
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/windows/system_calls.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kProfile = "[S]\r\nk=1\r\n";

bool names_profile(LPCWSTR name) {
  std::wstring path = name;
  return path.size() >= 5 && path.compare(path.size() - 5, 5, L"p.ini") == 0;
}

// Opens of the profile for changing it are denied; an open for its
// attributes alone is granted, as an access list that grants reading does.
HANDLE WINAPI deny_writing(LPCWSTR name, DWORD access, DWORD sharing,
                           LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                           HANDLE model) {
  const DWORD changing = GENERIC_WRITE | FILE_WRITE_DATA | DELETE;
  if (names_profile(name) && (access & changing) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return platform::real_calls().CreateFileW(name, access, sharing, security, disposition, flags,
                                            model);
}

TEST(WindowsRefusedAccess, AProfileTheAccessListKeepsFromThisProcessIsRefusedAtOnce) {
  TempDir dir;
  dir.write("p.ini", kProfile);
  platform::calls().CreateFileW = deny_writing;
  const Clock::time_point began = Clock::now();
  const int status = write_profile_string("S", "k", "2", dir.file("p.ini").c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  platform::calls() = platform::real_calls();
  EXPECT_EQ(status, 0);
  EXPECT_LT(seconds, 0.5);
  EXPECT_EQ(dir.read("p.ini"), kProfile);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
}

}  // namespace
}  // namespace quillbox::test
