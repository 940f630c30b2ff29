#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "profile/engine.h"
#include "profile/write/safe_replacement.h"
#include "support/native_new_lines.h"
#include "support/temp_dir.h"
#include "text/line_writer.h"

// Modes, links, locks and faults of the POSIX system-call table.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fault_injection.h"
#include "platform/posix/system_calls.h"
#endif

namespace quillbox {
namespace {

using test::TempDir;
using Names = std::vector<std::string>;
#ifndef _WIN32
using test::FailingCall;
using test::SystemCallsRestored;
#endif

// CR LF ends show that a rewrite keeps the line ends it finds. The key k exists already, so
// writing "22" replaces a line and the new file is one byte longer.
const char* const kOld = "[S]\r\nk=1\r\n[T]\r\nx=1\r\n";
const char* const kNew = "[S]\r\nk=22\r\n[T]\r\nx=1\r\n";

std::string scratch_of(const std::string& path) {
  std::string scratch;
  make_scratch_name(path.c_str(), scratch);
  return scratch;
}

#ifndef _WIN32
// Uses lstat, not stat, so that a symbolic link reports its own type; with stat the S_ISLNK checks
// would look at the target.
mode_t mode_of(const std::string& path) {
  struct stat status;
  EXPECT_EQ(lstat(path.c_str(), &status), 0);
  return status.st_mode;
}
#endif

TEST(Replacement, LeavesFilesOfTheScratchNameAlone) {
  // "y" and "z" both become "z": two profiles share one scratch name.
  TempDir dir;
  dir.write("axis_y.ini", kOld);
  dir.write("axis_z.ini", kOld);
  dir.write("byjt_z.joj", "someone's file");
  // Pins the assumption of the test: if the rule produced another name, the foreign file would not
  // be in the way and the rest would prove nothing.
  EXPECT_EQ(scratch_of(dir.file("axis_y.ini")), dir.file("byjt_z.joj"));
  // The result is the length of the value written, 2 for "22".
  EXPECT_EQ(write_profile_string("S", "k", "22", dir.file("axis_y.ini").c_str()), 2);
  // kOld is four lines of three characters plus CR LF, 4 * 5 = 20 bytes, and the clean-up has
  // nothing in it to drop.
  EXPECT_EQ(clean_up_profile(dir.file("axis_z.ini").c_str()), 20);
  EXPECT_EQ(dir.read("axis_y.ini"), kNew);
  EXPECT_EQ(dir.read("byjt_z.joj"), "someone's file");
  EXPECT_EQ(dir.entries(), (Names{"axis_y.ini", "axis_z.ini", "byjt_z.joj"}));
}

#ifndef _WIN32
// Replacing a file by a new one would give it fresh permissions, so the old bits have to be
// carried over. The bits are set with chmod because, unlike a creation mode, they are then not cut
// down by the umask.
TEST(Replacement, KeepsPermissionBits) {
  for (mode_t bits : {0640, 0604, 0755, 0600}) {
    TempDir dir;
    dir.write("p.ini", kOld);
    ASSERT_EQ(chmod(dir.file("p.ini").c_str(), bits), 0);
    EXPECT_EQ(write_profile_string("S", "k", "22", dir.file("p.ini").c_str()), 2);
    // The mask removes the file type that st_mode also carries, leaving the permission, set-id and
    // sticky bits.
    EXPECT_EQ(mode_of(dir.file("p.ini")) & 07777, bits);
  }
}

// The write goes through link.ini and middle.ini to real/target.ini. Both links must survive and
// only the last file may change; a rename onto the name as given would turn link.ini into a
// regular file.
TEST(Replacement, ASymbolicLinkStaysALink) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
  dir.write("real/target.ini", kOld);
  ASSERT_EQ(symlink("real/target.ini", dir.file("middle.ini").c_str()), 0);
  ASSERT_EQ(symlink("middle.ini", dir.file("link.ini").c_str()), 0);
  EXPECT_EQ(write_profile_string("S", "k", "22", dir.file("link.ini").c_str()), 2);
  EXPECT_TRUE(S_ISLNK(mode_of(dir.file("link.ini"))));
  EXPECT_TRUE(S_ISLNK(mode_of(dir.file("middle.ini"))));
  EXPECT_EQ(dir.read("real/target.ini"), kNew);
  EXPECT_EQ(dir.entries(), (Names{"link.ini", "middle.ini", "real"}));
  // The listing above shows only the top directory, so the directory of the target is checked on
  // its own for a leftover scratch file.
  EXPECT_FALSE(platform::exists(scratch_of(dir.file("real/target.ini")).c_str()));
}

// A link whose target is missing counts as a failed write, not as a missing profile: the result is
// 0, and neither target.ini nor a file in place of the link appears.
TEST(Replacement, ADanglingLinkIsNotFollowedToCreateAFile) {
  TempDir dir;
  ASSERT_EQ(symlink("target.ini", dir.file("link.ini").c_str()), 0);
  EXPECT_EQ(write_profile_string("S", "k", "v", dir.file("link.ini").c_str()), 0);
  EXPECT_TRUE(S_ISLNK(mode_of(dir.file("link.ini"))));
  EXPECT_EQ(dir.entries(), (Names{"link.ini"}));
}
#endif

TEST(Replacement, ANameTheScratchRuleLeavesAloneIsRewritten) {
  TempDir dir;
  dir.write("1.2", kOld);
  // A neighbour with a likely temporary name must be neither overwritten nor removed.
  dir.write("1.2~", "stale");
  EXPECT_EQ(write_profile_string("S", "k", "22", dir.file("1.2").c_str()), 2);
  EXPECT_EQ(dir.read("1.2"), kNew);
  EXPECT_EQ(dir.read("1.2~"), "stale");
  // 255 characters is the longest file name common file systems take, so no temporary name can be
  // made by adding to this one.
  const std::string digits(255, '7');
  dir.write(digits, kOld);
  EXPECT_EQ(write_profile_string("S", "k", "22", dir.file(digits).c_str()), 2);
  EXPECT_EQ(dir.read(digits), kNew);
  EXPECT_EQ(dir.entries(), (Names{"1.2", "1.2~", digits}));
}

#ifndef _WIN32
int refuse_tmpfile(int directory, const char* path, int flags, mode_t mode) {
  // O_TMPFILE consists of several bits and shares one with O_DIRECTORY, so the whole mask is
  // compared; testing for any common bit would refuse plain directory opens too.
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  // Goes to the real table. A call through platform::calls() would land in this function again and
  // never end.
  return platform::real_calls().openat(directory, path, flags, mode);
}

int refuse_links(int, const char*, int, const char*, int) {
  // EPERM is what linkat reports on a file system that has no hard links.
  errno = EPERM;
  return -1;
}

int refuse_exclusive_rename(int, const char*, int, const char*, unsigned) {
  // EINVAL is what renameat2 reports when the file system does not support the requested flag.
  errno = EINVAL;
  return -1;
}

// Creates a rival profile just before the exclusive rename, which then finds
// the name taken.
int rival_then_rename(int from_directory, const char* from, int to_directory, const char* to,
                      unsigned flags) {
  // O_EXCL lets the rival appear only while the name is free. On a later rename the open fails,
  // and the existing profile is left as it is. This is the plain library call, so a replaced
  // openat entry does not affect it.
  int fd = openat(to_directory, to, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) {
    EXPECT_EQ(write(fd, "[R]\nr=1\n", 8), 8);
    close(fd);
  }
  return platform::real_calls().renameat2(from_directory, from, to_directory, to, flags);
}

TEST(Replacement, CreatesAndRewritesWithoutHardLinks) {
  struct Case {
    const char* what;
    bool tmpfile;
    bool exclusive_rename;
  };
  const Case cases[] = {
      {"no links, O_TMPFILE", true, true},
      {"no links, no O_TMPFILE", false, true},
      {"no links, no exclusive rename", false, false},
      {"no links at all, O_TMPFILE", true, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string file = dir.file("p.ini");
    SystemCallsRestored restored;
    platform::calls().linkat = refuse_links;
    if (!c.tmpfile) platform::calls().openat = refuse_tmpfile;
    if (!c.exclusive_rename) platform::calls().renameat2 = refuse_exclusive_rename;
    EXPECT_EQ(write_profile_string("S", "k", "1", file.c_str()), 1) << c.what;
    EXPECT_EQ(add_to_profile_list(file.c_str(), "S", "l", "e", nullptr), 1) << c.what;
    EXPECT_EQ(write_profile_string("S", "k", "22", file.c_str()), 2) << c.what;
    // A write that changes nothing leaves no private file either.
    EXPECT_EQ(write_profile_string("S", "k", "22", file.c_str()), 2) << c.what;
    EXPECT_EQ(dir.read("p.ini"), "[S]\nk=22\nl=e\n") << c.what;
    EXPECT_EQ(dir.entries(), Names{"p.ini"}) << c.what;
  }
}

TEST(Replacement, CreationNeverReplacesAProfileMadeMeanwhile) {
  TempDir dir;
  std::string file = dir.file("p.ini");
  SystemCallsRestored restored;
  // Without O_TMPFILE the creation takes the way through the exclusive rename, which is where the
  // rival steps in.
  platform::calls().openat = refuse_tmpfile;
  platform::calls().renameat2 = rival_then_rename;
  // The rival's profile stands, and the write goes into it.
  EXPECT_EQ(write_profile_string("S", "k", "1", file.c_str()), 1);
  // The blank line belongs to adding a section to a profile that already has text. A newly created
  // profile starts with the header directly.
  EXPECT_EQ(dir.read("p.ini"), "[R]\nr=1\n\n[S]\nk=1\n");
  EXPECT_EQ(dir.entries(), Names{"p.ini"});
}

TEST(Replacement, ReadOnlyDirectoryOrUnreadableProfileChangesNothing) {
  struct Case {
    const char* what;
    bool (*refused)(const char* path, int flags);
    // Whether writing to the missing new.ini must fail as well. An unreadable p.ini does not
    // hinder that, a read-only directory does.
    bool blocks_creation;
  };
  // The refusals a read-only directory and an unreadable file give (root
  // would pass real permission checks, so the platform seam plays them).
  const Case cases[] = {
      {"directory read-only",
       [](const char*, int flags) { return (flags & (O_CREAT | O_TMPFILE)) != 0; }, true},
      {"profile unreadable",
       [](const char* path, int flags) {
         // Opening for writing alone still succeeds, as it would for a file with only its write
         // bit set; read-only and read-write opens of p.ini are refused.
         return (flags & O_ACCMODE) != O_WRONLY && std::string(path).ends_with("p.ini");
       },
       false},
  };
  // Static because the replacements below must convert to plain function pointers, which a lambda
  // with captures cannot do; a static variable is reachable without capture.
  static bool (*refused)(const char*, int) = nullptr;
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("p.ini", kOld);
    refused = c.refused;
    {
      // The block ends before the contents are read back, so that the check itself is not refused.
      SystemCallsRestored restored;
      platform::calls().open = [](const char* path, int flags, mode_t mode) {
        if (refused(path, flags)) {
          errno = EACCES;
          return -1;
        }
        return platform::real_calls().open(path, flags, mode);
      };
      platform::calls().openat = [](int directory, const char* path, int flags, mode_t mode) {
        if (refused(path, flags)) {
          errno = EACCES;
          return -1;
        }
        return platform::real_calls().openat(directory, path, flags, mode);
      };
      EXPECT_EQ(write_profile_string("S", "k", "22", dir.file("p.ini").c_str()), 0) << c.what;
      // Compares two truth values: the result is 0 exactly when the case blocks creation.
      EXPECT_EQ(write_profile_string("S", "k", "22", dir.file("new.ini").c_str()) == 0,
                c.blocks_creation)
          << c.what;
      EXPECT_EQ(clean_up_profile(dir.file("p.ini").c_str()), 0) << c.what;
    }
    EXPECT_EQ(dir.read("p.ini"), kOld) << c.what;
    EXPECT_EQ(dir.entries(), (c.blocks_creation ? Names{"p.ini"} : Names{"new.ini", "p.ini"}))
        << c.what;
  }
}

// The writes that must all give 0 without the rights to the files.
bool writes_refused(const TempDir& dir) {
  // The calls are chained with &&, so the first one that does not give 0 ends the sequence. The
  // profile in locked/ can be read but not replaced; the one in open/ lacks the read right.
  return write_profile_string("S", "k", "22", dir.file("locked/p.ini").c_str()) == 0 &&
         write_profile_string("S", "k", "22", dir.file("locked/new.ini").c_str()) == 0 &&
         write_profile_string("S", "k", "22", dir.file("open/p.ini").c_str()) == 0 &&
         clean_up_profile(dir.file("open/p.ini").c_str()) == 0;
}

// Root passes every permission check, so under root the writes run in a
// child process that has given up its rights first.
void expect_writes_refused(const TempDir& dir) {
  if (geteuid() != 0) {
    EXPECT_TRUE(writes_refused(dir));
    return;
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, since after setuid the process no longer has the right to change it.
    // If either step fails, the child reports failure instead of testing as root.
    bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
    // _exit keeps the child from returning into the test, where it would carry on as a second test
    // run and remove the directory under the parent. The verdict travels in the exit status,
    // because expectations failing in a child do not reach the parent.
    _exit(dropped && writes_refused(dir) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Replacement, RealPermissionsAreRespected) {
  TempDir dir;
  // The child runs as another user and must be able to pass through the directory to reach the
  // files.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("locked").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("open").c_str(), 0777), 0);
  dir.write("locked/p.ini", kOld);
  dir.write("open/p.ini", kOld);
  ASSERT_EQ(chmod(dir.file("open/p.ini").c_str(), 0200), 0);
  // Under root the directory belongs to root, and 0755 already denies writing to the child's user.
  // Otherwise the test owns it and must take away its own write bit.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(dir.file("locked").c_str(), 0555), 0);
  }
  expect_writes_refused(dir);
  // The rights come back before the checks: p.ini has to be readable again, and files can be
  // removed from locked/ only while it is writable.
  ASSERT_EQ(chmod(dir.file("locked").c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.file("open/p.ini").c_str(), 0644), 0);
  EXPECT_EQ(dir.read("locked/p.ini"), kOld);
  EXPECT_EQ(dir.read("open/p.ini"), kOld);
  EXPECT_EQ(dir.entries(), (Names{"locked", "open"}));
  EXPECT_FALSE(dir.exists("locked/new.ini"));
}

TEST(Replacement, ASetIdProfileIsLeftAsItWasWhenItsBitsCannotBeSettled) {
  // The truncation that has the kernel clear the set-id bits as a write
  // would: when it fails, nothing is replaced.
  TempDir dir;
  dir.write("p.ini", kOld);
  ASSERT_EQ(chmod(dir.file("p.ini").c_str(), 04755), 0);
  long truncations = 0;
  {
    FailingCall failing("ftruncate", -1);
    EXPECT_EQ(write_profile_string("S", "k", "22", dir.file("p.ini").c_str()), 0);
    truncations = failing.count();
  }
  EXPECT_GE(truncations, 1);
  EXPECT_EQ(dir.read("p.ini"), kOld);
  EXPECT_EQ(mode_of(dir.file("p.ini")) & 07777, 04755u);
  EXPECT_EQ(dir.entries(), Names{"p.ini"});
}

// What a write leaves when one call fails: the old bytes with result 0, or
// the new bytes with the normal result; never a temporary file.
struct Scenario {
  const char* what;
  const char* old_contents;  // nullptr: the profile is missing
  bool through_link;
  const char* expected;
  std::int16_t result;
};

const Scenario kScenarios[] = {
    {"existing profile", kOld, false, kNew, 2},
    {"through a link", kOld, true, kNew, 2},
    {"missing profile", nullptr, false, "[S]\nk=22\n", 2},
    // Left as it is, or replaced by the same bytes where the comparison fails.
    {"the value it holds", kNew, false, kNew, 2},
};

Names entries_after(const Scenario& s) {
  Names names{"p.ini"};
  if (s.through_link) names.insert(names.begin(), "link.ini");
  if (s.old_contents == nullptr) names.clear();
  return names;
}

void prepare(const TempDir& dir, const Scenario& s) {
  if (s.old_contents != nullptr) dir.write("p.ini", s.old_contents);
  if (s.through_link) {
    ASSERT_EQ(symlink("p.ini", dir.file("link.ini").c_str()), 0);
  }
}

std::int16_t run_write(const TempDir& dir, const Scenario& s) {
  return write_profile_string("S", "k", "22",
                              dir.file(s.through_link ? "link.ini" : "p.ini").c_str());
}

// A failed unlink of the private name after the link leaves a second name
// of the complete new profile; every other failure leaves no extra name.
void check_outcome(const TempDir& dir, const Scenario& s, std::int16_t result,
                   const std::string& label, bool unlink_failed) {
  // A result of 0 promises that nothing changed: the same names, the same bytes, and no file at
  // all if there was none before.
  if (result == 0) {
    EXPECT_EQ(dir.entries(), entries_after(s)) << label;
    if (s.old_contents != nullptr) {
      EXPECT_EQ(dir.read("p.ini"), s.old_contents) << label;
    }
  } else {
    EXPECT_EQ(result, s.result) << label;
    EXPECT_EQ(dir.read("p.ini"), s.expected) << label;
    if (unlink_failed && s.old_contents == nullptr) return;
    EXPECT_EQ(dir.entries(), (s.through_link ? Names{"link.ini", "p.ini"} : Names{"p.ini"}))
        << label;
  }
}

// Covers every scenario with every name in the call table. A failure may be survived or may stop
// the write, so both outcomes are accepted, but the result must match what is on disk.
TEST(Replacement, AnyOneFailingCallLeavesOldOrNewWhole) {
  SystemCallsRestored restored;
  // A failing lock call may be retried until the limit, and the sweep does many runs, so the limit
  // is kept short.
  platform::lock_wait_limit() = 50;
  for (const Scenario& s : kScenarios) {
    for (const std::string& name : test::system_call_names()) {
      long calls = 0;
      {
        TempDir dir;
        prepare(dir, s);
        // Position 0 makes no invocation fail and serves only to count them.
        FailingCall counting(name, 0);
        run_write(dir, s);
        calls = counting.count();
      }
      // -1 fails every invocation, a positive number just that one. With three calls counted the
      // runs are -1, 1, 2 and 3; with none counted, only -1.
      for (long fail_at = -1; fail_at <= calls; ++fail_at) {
        if (fail_at == 0) continue;
        TempDir dir;
        prepare(dir, s);
        std::int16_t result;
        {
          FailingCall failing(name, fail_at);
          result = run_write(dir, s);
        }
        check_outcome(dir, s, result,
                      std::string(s.what) + ": " + name + " #" + std::to_string(fail_at),
                      name == "unlinkat");
      }
    }
  }
}

TEST(Replacement, CallsThatMustSucceedForANewProfile) {
  // With every invocation of one of these failing, the write must not happen.
  for (const char* name : {"read", "write", "fsync", "flock", "fcntl_lock", "fstat", "stat",
                           "renameat", "fchmod", "close", "open"}) {
    TempDir dir;
    dir.write("p.ini", kOld);
    std::int16_t result;
    {
      FailingCall failing(name, -1);
      result = write_profile_string("S", "k", "22", dir.file("p.ini").c_str());
    }
    EXPECT_EQ(result, 0) << name;
    EXPECT_EQ(dir.read("p.ini"), kOld) << name;
    EXPECT_EQ(dir.entries(), Names{"p.ini"}) << name;
  }
}

// A disk that fills up after a given number of bytes.
long bytes_left = 0;

// Refuses a write that does not fit as a whole instead of writing part of it. With 100 bytes left,
// a write of 200 fails and the 100 remain, so a later write of 60 still succeeds.
ssize_t filling_write(int fd, const void* buffer, size_t count) {
  if (static_cast<long>(count) > bytes_left) {
    errno = ENOSPC;
    return -1;
  }
  bytes_left -= static_cast<long>(count);
  return platform::real_calls().write(fd, buffer, count);
}

TEST(Replacement, AFullDiskLeavesTheOldBytes) {
  TempDir dir;
  std::string old_contents = "[S]\nk=1\n";
  // The profile grows to 748898 bytes, far more than the largest room tried below, so the space
  // runs out in each round.
  for (int i = 0; i < 40000; ++i) old_contents += "[A" + std::to_string(i) + "]\nkey=value\n";
  dir.write("p.ini", old_contents);
  for (long room : {0L, 100L, 200000L}) {
    // Set once per round: the clean-up has only the room that the failed write left over.
    bytes_left = room;
    {
      SystemCallsRestored restored;
      platform::calls().write = filling_write;
      EXPECT_EQ(write_profile_string("S", "k", "22", dir.file("p.ini").c_str()), 0);
      EXPECT_EQ(clean_up_profile(dir.file("p.ini").c_str()), 0);
    }
    EXPECT_EQ(dir.read("p.ini"), old_contents);
    EXPECT_EQ(dir.entries(), Names{"p.ini"});
  }
}

TEST(Replacement, GivesUpWhenTheLockIsHeldTooLong) {
  TempDir dir;
  dir.write("p.ini", kOld);
  int holder = open(dir.file("p.ini").c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  // flock locks belong to the open file, so a second open of the same file
  // in this process waits like another process would.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  {
    SystemCallsRestored restored;
    platform::lock_wait_limit() = 100;
    EXPECT_EQ(write_profile_string("S", "k", "22", dir.file("p.ini").c_str()), 0);
  }
  // Closing the only descriptor of this open file also releases its lock.
  close(holder);
  EXPECT_EQ(dir.read("p.ini"), kOld);
  EXPECT_EQ(dir.entries(), Names{"p.ini"});
}
#endif

// Drives replace_or_create() directly with small passes, without the profile rules. The pass
// returns the result and can clear its last argument to give up.
TEST(Replacement, GenericPassCreatesOrAbandons) {
  TempDir dir;
  std::string file = dir.file("p.ini");
  ProfilePass add_line = [](LineReader&, LineWriter& output, bool&) {
    output.write_line("[M]");
    return std::int16_t{7};
  };
  const FileName name = FileName::from_utf8(file);
  // A null third argument means that a missing profile is not created: the result is 0 and the
  // directory stays empty.
  EXPECT_EQ(replace_or_create(name, add_line, nullptr), 0);
  EXPECT_EQ(dir.entries(), Names{});
  // With a creation pass given, the file is made and the pass's own 7 comes back.
  EXPECT_EQ(replace_or_create(name, add_line, &add_line), 7);
  EXPECT_EQ(dir.read("p.ini"), test::native_new_lines("[M]\n"));
  ProfilePass abandon = [](LineReader&, LineWriter& output, bool& ok) {
    output.write_line("junk");
    ok = false;
    return std::int16_t{3};
  };
  // The profile exists by now. Clearing ok throws away the line already written and turns the
  // pass's 3 into 0.
  EXPECT_EQ(replace_or_create(name, abandon, &abandon), 0);
  EXPECT_EQ(dir.read("p.ini"), test::native_new_lines("[M]\n"));
  EXPECT_EQ(dir.entries(), Names{"p.ini"});
}

}  // namespace
}  // namespace quillbox
