// Every call of the Windows unit's table that a write makes, failing in
// turn with the errors that matter, leaves the profile with its old or its
// new contents under its own name and nothing else in the folder; the
// write reports success exactly when the new contents are in place.
#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows/system_calls.h"
#include "support/temp_dir.h"
#include "windows_faults.h"

namespace quillbox::test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kOld = "[S]\r\nk=1\r\n";
const std::string kNew = "[S]\r\nk=22\r\n";

// ERROR_UNABLE_TO_MOVE_REPLACEMENT and ERROR_UNABLE_TO_MOVE_REPLACEMENT_2.
constexpr DWORD kUnableToMoveReplacement = 1176;
constexpr DWORD kUnableToMoveReplacement2 = 1177;

int write_new(const TempDir& dir) {
  return write_profile_string("S", "k", "22", dir.file("p.ini").c_str());
}

// The folder after a write that reported `status`: the new profile when it
// reported success, else the old one (none where it was to be created).
void expect_old_or_new(const TempDir& dir, const std::optional<std::string>& old, int status) {
  const std::vector<std::string> entries = dir.entries();
  if (status != 0) {
    ASSERT_EQ(entries, std::vector<std::string>{"p.ini"});
    EXPECT_EQ(dir.read("p.ini"), kNew);
    return;
  }
  if (!old) {
    EXPECT_EQ(entries, std::vector<std::string>{});
    return;
  }
  ASSERT_EQ(entries, std::vector<std::string>{"p.ini"});
  EXPECT_EQ(dir.read("p.ini"), *old);
}

struct Case {
  const char* name;
  bool existing;  // the profile is there before (else the write creates it)
  bool hard_links;
};

TEST(WindowsReplacementFaults, EveryCallFailingInTurnLeavesTheOldOrTheNewProfileAlone) {
  const Case cases[] = {
      {"replaced by a link", true, true},
      {"created by a link", false, true},
      {"replaced by a rename", true, false},
      {"created by a rename", false, false},
  };
  // Errors that other programs, permissions and full disks give, and those
  // that a replacement by ReplaceFileW leaves halfway.
  const DWORD once[] = {ERROR_SHARING_VIOLATION,  ERROR_ACCESS_DENIED,       ERROR_DISK_FULL,
                        kUnableToMoveReplacement, kUnableToMoveReplacement2, ERROR_NOT_SUPPORTED};
  // From one call on, every call fails: a device gone. (Errors that are
  // waited for would only make this slower.) A volume without hard links
  // has a moment between the private file's creation and its mark for
  // deletion, which a system that then refuses every call could leave.
  const DWORD from_then[] = {ERROR_DISK_FULL, kUnableToMoveReplacement, kUnableToMoveReplacement2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowsFaults faults;
    faults.pretend_no_hard_links(!c.hard_links);
    platform::lock_wait_limit() = 300;
    const std::optional<std::string> old =
        c.existing ? std::optional<std::string>(kOld) : std::nullopt;
    std::size_t calls = 0;
    {
      TempDir dir;
      if (old) dir.write("p.ini", *old);
      faults.arm(Fault{});
      const int status = write_new(dir);
      ASSERT_NE(status, 0);
      expect_old_or_new(dir, old, status);
      calls = faults.log().size();
    }
    ASSERT_GT(calls, 5u);
    for (long n = 1; n <= static_cast<long>(calls); ++n) {
      for (DWORD error : once) {
        SCOPED_TRACE(testing::Message() << "call " << n << " fails once with " << error);
        TempDir dir;
        if (old) dir.write("p.ini", *old);
        faults.arm(Fault{.n = n, .error = error});
        expect_old_or_new(dir, old, write_new(dir));
      }
      if (!c.hard_links) continue;
      for (DWORD error : from_then) {
        SCOPED_TRACE(testing::Message() << "calls from " << n << " on fail with " << error);
        TempDir dir;
        if (old) dir.write("p.ini", *old);
        faults.arm(Fault{.n = n, .error = error, .lasting = Lasting::from_then});
        expect_old_or_new(dir, old, write_new(dir));
      }
    }
  }
}

// A program that holds the profile at the moment of the replacement is
// waited for until the write's deadline, then the write gives up with the
// profile whole.
TEST(WindowsReplacementFaults, AHolderAtTheReplacementIsWaitedForUntilTheDeadline) {
  for (const bool hard_links : {true, false}) {
    SCOPED_TRACE(hard_links ? "link" : "rename");
    WindowsFaults faults;
    faults.pretend_no_hard_links(!hard_links);
    platform::lock_wait_limit() = 600;
    TempDir dir;
    dir.write("p.ini", kOld);
    // The link or rename fails as it does while another program holds the
    // profile.
    faults.arm(Fault{.call = "NtSetInformationFile",
                     .n = 1,
                     .error = ERROR_SHARING_VIOLATION,
                     .lasting = Lasting::from_then});
    const Clock::time_point began = Clock::now();
    const int status = write_new(dir);
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    EXPECT_EQ(status, 0);
    EXPECT_GE(seconds, 0.4);
    EXPECT_LT(seconds, 3.0);
    expect_old_or_new(dir, kOld, status);
  }
}

// A profile that may be written but not deleted (its access list) cannot be
// replaced: refused at once, not waited for.
TEST(WindowsReplacementFaults, AProfileThatMayNotBeDeletedIsRefusedAtOnce) {
  WindowsFaults faults;
  TempDir dir;
  dir.write("p.ini", kOld);
  // The replacement is denied, and so is every later call: the open that
  // looks into the denial too, but for the open for the attributes alone.
  faults.arm(Fault{.call = "NtSetInformationFile", .n = 1, .error = ERROR_ACCESS_DENIED});
  platform::calls().CreateFileW = [](LPCWSTR name, DWORD access, DWORD sharing,
                                     LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                     HANDLE model) -> HANDLE {
    std::wstring path = name;
    bool profile = path.size() >= 5 && path.compare(path.size() - 5, 5, L"p.ini") == 0;
    if (profile && (access & DELETE) != 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    return platform::real_calls().CreateFileW(name, access, sharing, security, disposition, flags,
                                              model);
  };
  const Clock::time_point began = Clock::now();
  const int status = write_new(dir);
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  EXPECT_EQ(status, 0);
  EXPECT_LT(seconds, 0.5);
  expect_old_or_new(dir, kOld, status);
}

}  // namespace
}  // namespace quillbox::test
