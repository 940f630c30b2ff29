// What a rewritten profile keeps besides its bytes, and when it is not
// rewritten at all: its ACL and extended attributes, its owner, its group
// (or not, where the group grants nothing beyond everybody); a profile whose
// owner cannot be kept, that this process may not write (by mode, ACL,
// immutable or append-only attribute), or whose directory is append-only or
// immutable, is left exactly as it was. Also the
// limits around the replacement: memory that runs out ends a command with a
// message and nothing changed, a FIFO without a writer never blocks a read,
// and a missing profile is created on a file system without hard links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "reliability/exfat_file_system.h"
#include "reliability/fault_library.h"
#include "reliability/file_attributes.h"
#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr uid_t kOwner = 1001;
constexpr uid_t kWriter = 1002;
constexpr gid_t kSharedGroup = 3000;
constexpr std::size_t kMiB = 1 << 20;

bool is_root() {
  return geteuid() == 0;
}

// The commands of the write table that rewrite an existing profile.
std::vector<CommandCase> rewrite_commands() {
  std::vector<CommandCase> rewrites;
  for (const CommandCase& command : write_commands()) {
    bool creates =
        std::find(command.words.begin(), command.words.end(), "!") != command.words.end();
    if (!creates) rewrites.push_back(command);
  }
  return rewrites;
}

// The profile that a command of the table rewrites.
std::string target_of(const CommandCase& command, const std::string& directory) {
  return resolve(command, directory)[1];
}

struct stat status_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

// ---- What a command does on a plain profile, to compare against.

struct PlainResult {
  int status = -1;
  std::string out;
  std::string target;
};

PlainResult plain_run(const CommandCase& command) {
  TempDir dir;
  place_fixtures(dir.path(), &command);
  Outcome got = launch({.args = resolve(command, dir.path())});
  return {got.status, got.out, read_file(target_of(command, dir.path()))};
}

// Runs every rewriting command, as `as`, on fixtures (in a directory that
// everyone may enter) that `prepare` has given something to keep, and checks
// that each does what it does on a plain profile and leaves the profile with
// the owner and group expected, the mode it had and all its attributes.
struct KeepCheck {
  std::function<void(const std::string& directory, const std::string& target)> prepare;
  Launch as;
  std::optional<uid_t> expected_owner;  // nullopt: as before
  std::optional<gid_t> expected_group;  // nullopt: as before
};

void expect_every_rewrite_keeps(const KeepCheck& check) {
  for (const CommandCase& command : rewrite_commands()) {
    const PlainResult plain = plain_run(command);
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    place_fixtures(dir.path(), &command);
    const std::string target = target_of(command, dir.path());
    check.prepare(dir.path(), target);
    if (::testing::Test::HasFatalFailure()) return;
    const struct stat before = status_of(target);
    const Attributes attributes = attributes_of(target);

    Launch run = check.as;
    run.args = resolve(command, dir.path());
    Outcome got = launch(run);

    const struct stat after = status_of(target);
    EXPECT_EQ(got.status, plain.status) << command.label << ": " << got.err;
    EXPECT_EQ(got.out, plain.out) << command.label;
    EXPECT_TRUE(read_file(target) == plain.target) << command.label << ": not the plain result";
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << command.label;
    EXPECT_EQ(after.st_uid, check.expected_owner.value_or(before.st_uid)) << command.label;
    EXPECT_EQ(after.st_gid, check.expected_group.value_or(before.st_gid)) << command.label;
    Attributes now = attributes_of(target);
    EXPECT_TRUE(now == attributes)
        << command.label << ": attributes before: " << describe_attributes(attributes)
        << "\nafter: " << describe_attributes(now);
  }
}

// A probe file in a fresh directory: does this file system take the
// attribute? The refusal, or empty.
std::string attribute_refusal(const char* name, const std::string& value) {
  TempDir probe;
  write_file(probe.file("probe"), "");
  return set_attribute(probe.file("probe"), name, value);
}

const std::vector<AclEntry> kSharedAcl = {
    {kUserObj, 6}, {kUser, 6, 1000}, {kGroupObj, 4}, {kMask, 6}, {kOther, 0}};

TEST(KeptThroughReplacement, AccessControlListIsKeptAndNeverWidened) {
  if (!is_root()) GTEST_SKIP() << "not root, so cannot give a file another user's ACL: skipped";
  std::string refusal = attribute_refusal(kAclAttribute, acl_value(kSharedAcl));
  if (!refusal.empty()) GTEST_SKIP() << "no POSIX ACLs here (" << refusal << "): skipped";
  expect_every_rewrite_keeps({.prepare = [](const std::string&, const std::string& target) {
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(set_attribute(target, kAclAttribute, acl_value(kSharedAcl)), "");
    // The group bits now show the mask: rw for user 1000, r for the group.
    ASSERT_EQ(status_of(target).st_mode & 07777, 0660u);
  }});
}

TEST(KeptThroughReplacement, UserAttributesAreKept) {
  std::string refusal = attribute_refusal("user.quillbox-probe", "1");
  if (!refusal.empty()) GTEST_SKIP() << "no user.* attributes here (" << refusal << "): skipped";
  expect_every_rewrite_keeps({.prepare = [](const std::string&, const std::string& target) {
    ASSERT_EQ(set_attribute(target, "user.origin", "imported from the old machine"), "");
    ASSERT_EQ(set_attribute(target, "user.empty", ""), "");
    ASSERT_EQ(set_attribute(target, "user.binary", std::string("\0\xFF\n", 3)), "");
    ASSERT_EQ(set_attribute(target, "user.large", std::string(3000, 'L')), "");
  }});
}

TEST(KeptThroughReplacement, OwnerAndGroupAreKeptInASharedSetGroupIdDirectory) {
  if (!is_root()) GTEST_SKIP() << "not root, so cannot run as another user: skipped";
  // A directory that gives its group to new files, and a profile of that
  // group that its owner writes: both stay.
  expect_every_rewrite_keeps(
      {.prepare =
           [](const std::string& directory, const std::string& target) {
             ASSERT_EQ(chown(directory.c_str(), kOwner, kSharedGroup), 0);
             ASSERT_EQ(chmod(directory.c_str(), 02770), 0);
             ASSERT_EQ(chown(target.c_str(), kOwner, kSharedGroup), 0);
             ASSERT_EQ(chmod(target.c_str(), 0660), 0);
           },
       .as = {.user = kOwner, .group = kOwner, .supplementary_groups = {kSharedGroup}}});
}

TEST(KeptThroughReplacement, GroupMayChangeWhereItGrantsNothingBeyondEverybody) {
  if (!is_root()) GTEST_SKIP() << "not root, so cannot run as another user: skipped";
  // The owner writes a profile of a group she is not in, in a drop box (she
  // may enter and write the directory but not list it): the profile gives
  // its group no more than everybody else, so it may take her group.
  expect_every_rewrite_keeps({.prepare =
                                  [](const std::string& directory, const std::string& target) {
                                    ASSERT_EQ(chown(target.c_str(), kOwner, kSharedGroup), 0);
                                    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
                                    ASSERT_EQ(chmod(directory.c_str(), 0333), 0);
                                  },
                              .as = {.user = kOwner, .group = kOwner},
                              .expected_group = kOwner});
}

TEST(UnwritableProfile, AGroupMembersWriteLeavesTheOwnersProfileAsItWas) {
  if (!is_root()) GTEST_SKIP() << "not root, so cannot run as another user: skipped";
  // A member of the profile's group may write it, but the new file would be
  // hers: she could then take the owner's access away.
  TempDir dir;
  ASSERT_EQ(chown(dir.path().c_str(), kOwner, kSharedGroup), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 02770), 0);
  const std::string profile = dir.file("p.ini");
  write_file(profile, "[S]\nk=1\n");
  ASSERT_EQ(chown(profile.c_str(), kOwner, kSharedGroup), 0);
  ASSERT_EQ(chmod(profile.c_str(), 0660), 0);
  const Snapshot before = snapshot(dir.path());
  Outcome got = launch({.args = {"write", "p.ini", "S", "k", "2"},
                        .directory = dir.path(),
                        .user = kWriter,
                        .group = kWriter,
                        .supplementary_groups = {kSharedGroup}});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "\nquillbox : cannot replace 'p.ini': its owner (uid 1001) cannot be kept\n");
  const struct stat after = status_of(profile);
  EXPECT_EQ(after.st_uid, kOwner);
  EXPECT_EQ(after.st_gid, kSharedGroup);
  EXPECT_EQ(after.st_mode & 07777, 0660u);
  Snapshot now = snapshot(dir.path());
  EXPECT_TRUE(now == before) << describe_difference(before, now);
}

// ---- Profiles this process may not write.

// Sets or clears inode flags (chattr +i / +a); the refusal, or empty.
std::string change_flags(const std::string& path, int add, int remove) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string("open: ") + std::strerror(errno);
  int flags = 0;
  std::string refusal;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    refusal = std::string("FS_IOC_GETFLAGS: ") + std::strerror(errno);
  } else {
    flags = (flags | add) & ~remove;
    if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) {
      refusal = std::string("FS_IOC_SETFLAGS: ") + std::strerror(errno);
    }
  }
  close(fd);
  return refusal;
}

// Clears the immutable and append-only flags of a file at the end of scope,
// so that the directory can be removed.
class FlagsCleared {
 public:
  explicit FlagsCleared(std::string path) : path_(std::move(path)) {}
  ~FlagsCleared() { change_flags(path_, 0, FS_IMMUTABLE_FL | FS_APPEND_FL); }
  FlagsCleared(const FlagsCleared&) = delete;
  FlagsCleared& operator=(const FlagsCleared&) = delete;

 private:
  std::string path_;
};

struct Refusal {
  std::string label;
  // Makes the target unwritable for the runner; the reason when it cannot.
  std::function<std::string(const std::string& target, uid_t ordinary)> restrict;
  bool as_root;  // run as root, else as the ordinary user
};

const std::vector<Refusal>& refusals() {
  static const std::vector<Refusal> cases = {
      {"read-only mode",
       [](const std::string& target, uid_t ordinary) {
         if (chown(target.c_str(), ordinary, ordinary) != 0) return std::string("chown failed");
         return chmod(target.c_str(), 0444) == 0 ? std::string() : std::string("chmod failed");
       },
       false},
      {"ACL without write for the user",
       [](const std::string& target, uid_t ordinary) {
         if (chmod(target.c_str(), 0666) != 0) return std::string("chmod failed");
         return set_attribute(
             target, kAclAttribute,
             acl_value(
                 {{kUserObj, 6}, {kUser, 4, ordinary}, {kGroupObj, 6}, {kMask, 6}, {kOther, 6}}));
       },
       false},
      {"another user's profile that everybody may write",
       [](const std::string& target, uid_t) {
         if (chown(target.c_str(), kOwner, kSharedGroup) != 0) return std::string("chown failed");
         return chmod(target.c_str(), 0666) == 0 ? std::string() : std::string("chmod failed");
       },
       false},
      {"group that cannot be kept and grants less than everybody has",
       [](const std::string& target, uid_t ordinary) {
         // The writer's own profile, of a group she is not in.
         if (chown(target.c_str(), ordinary, kSharedGroup) != 0) return std::string("chown failed");
         return chmod(target.c_str(), 0646) == 0 ? std::string() : std::string("chmod failed");
       },
       false},
      {"immutable",
       [](const std::string& target, uid_t) { return change_flags(target, FS_IMMUTABLE_FL, 0); },
       true},
      {"append-only",
       [](const std::string& target, uid_t) { return change_flags(target, FS_APPEND_FL, 0); },
       true},
  };
  return cases;
}

TEST(UnwritableProfile, EveryWriteCommandLeavesItExactlyAsItWas) {
  std::optional<uid_t> ordinary = unprivileged_user();
  if (!ordinary) GTEST_SKIP() << "not root, so cannot run as another user: skipped";
  for (const Refusal& refusal : refusals()) {
    for (const CommandCase& command : rewrite_commands()) {
      TempDir dir;
      ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
      place_fixtures(dir.path(), &command);
      const std::string target = target_of(command, dir.path());
      FlagsCleared cleared(target);
      std::string refused = refusal.restrict(target, *ordinary);
      if (!refused.empty()) {
        std::printf("%s: cannot be set up here (%s): skipped\n", refusal.label.c_str(),
                    refused.c_str());
        break;
      }
      const Snapshot before = snapshot(dir.path());
      const Attributes attributes = attributes_of(target);
      Launch run{.args = resolve(command, dir.path())};
      if (!refusal.as_root) run.user = *ordinary;
      Outcome got = launch(run);
      EXPECT_EQ(got.status, 0) << refusal.label << ", " << command.label << ": " << got.err;
      EXPECT_EQ(got.out, "") << refusal.label << ", " << command.label;
      Snapshot after = snapshot(dir.path());
      EXPECT_TRUE(after == before) << refusal.label << ", " << command.label << ":\n"
                                   << describe_difference(before, after);
      Attributes now = attributes_of(target);
      EXPECT_TRUE(now == attributes)
          << refusal.label << ", " << command.label << ": before "
          << describe_attributes(attributes) << ", after " << describe_attributes(now);
    }
  }
}

// ---- Directories whose names may not change.

TEST(UnwritableDirectory, AppendOnlyOrImmutableGetsNothingFromAnyWriteCommand) {
  // Append-only lets the private file in but neither over the profile nor
  // out again; immutable lets nothing in. Creations are refused as well.
  const std::pair<const char*, int> flags[] = {{"append-only", FS_APPEND_FL},
                                               {"immutable", FS_IMMUTABLE_FL}};
  for (const auto& [label, flag] : flags) {
    for (const CommandCase& command : write_commands()) {
      TempDir dir;
      place_fixtures(dir.path(), &command);
      FlagsCleared cleared(dir.path());
      std::string refused = change_flags(dir.path(), flag, 0);
      if (!refused.empty()) GTEST_SKIP() << label << " cannot be set here (" << refused << ")";
      const Snapshot before = snapshot(dir.path());
      Outcome got = launch({.args = resolve(command, dir.path())});
      EXPECT_EQ(got.status, 0) << label << ", " << command.label << ": " << got.err;
      EXPECT_EQ(got.out, "") << label << ", " << command.label;
      Snapshot after = snapshot(dir.path());
      EXPECT_TRUE(after == before) << label << ", " << command.label << ":\n"
                                   << describe_difference(before, after);
    }
  }
}

// ---- Memory that runs out.

// A cap on the address space that the program's start fits in many times.
constexpr long kAddressSpaceKiB = 400000;

std::size_t free_bytes(const std::string& path) {
  struct statvfs status;
  if (statvfs(path.c_str(), &status) != 0) return 0;
  return static_cast<std::size_t>(status.f_bavail) * status.f_frsize;
}

// Writes head, then `count` copies of what `piece(i)` gives, then tail.
void write_streamed(const std::string& path, const std::string& head, std::size_t count,
                    const std::function<std::string(std::size_t)>& piece, const std::string& tail) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  auto put = [fd](const std::string& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  };
  put(head);
  for (std::size_t i = 0; i < count; ++i) put(piece(i));
  put(tail);
  close(fd);
}

// A file is untouched when it is the same inode with the same size and time.
struct Identity {
  ino_t inode;
  off_t size;
  long long modified_ns;
  bool operator==(const Identity&) const = default;
};

Identity identity_of(const std::string& path) {
  struct stat status = status_of(path);
  return {status.st_ino, status.st_size,
          static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

std::string bytes_at(const std::string& path, off_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ssize_t got = fd < 0 ? -1 : pread(fd, bytes.data(), count, offset);
  if (fd >= 0) close(fd);
  bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  return bytes;
}

Outcome run_capped(std::vector<std::string> args, const std::string& directory) {
  return launch({.args = std::move(args),
                 .directory = directory,
                 .time_limit_seconds = 120,
                 .address_space_limit_kb = kAddressSpaceKiB});
}

std::string how_it_ended(const Outcome& got) {
  return "status " + std::to_string(got.status) + ", signal " + std::to_string(got.signal) +
         (got.timed_out ? ", timed out" : "") + ", stderr [" + got.err + "]";
}

// Ended cleanly for want of memory: status 0 with the message, no signal.
void expect_out_of_memory(const Outcome& got, const std::string& label) {
  bool clean = got.signal == 0 && !got.timed_out && got.status == 0 &&
               got.err.find("out of memory") != std::string::npos;
  EXPECT_TRUE(clean) << label << ": " << how_it_ended(got);
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

TEST(MemoryRunsOut, ALineLargerThanMemoryEndsWithAMessageAndChangesNothing) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own memory does not fit the cap: skipped";
  TempDir dir;
  ASSERT_EQ(run_capped({"version"}, dir.path()).status, 1)
      << "the program does not start under " << kAddressSpaceKiB << " KiB";
  write_file(dir.file("t.ini"), "[S]\na=1\n");
  const Snapshot before = snapshot(dir.path());
  // One line of 1 GiB of NUL bytes that takes no room on the disk (a sparse
  // file), beside the directory that must not change.
  TempDir elsewhere;
  const std::string zeros = elsewhere.file("zeros.ini");
  write_file(zeros, "");
  ASSERT_EQ(truncate(zeros.c_str(), 1024 * static_cast<off_t>(kMiB)), 0);
  const std::vector<std::vector<std::string>> cases = {
      {"read", zeros, "S", "k"},
      {"read_section", zeros, "S"},
      {"@" + zeros},
      {"merge", dir.file("t.ini"), zeros},
  };
  for (const std::vector<std::string>& words : cases) {
    Outcome got = run_capped(words, dir.path());
    expect_out_of_memory(got, joined(words));
    EXPECT_TRUE(snapshot(dir.path()) == before) << joined(words) << " changed the directory";
  }
}

// One section of a large profile: 1,000 key lines of about 100 bytes.
std::string section_block(std::size_t section) {
  std::string text = "[s" + std::to_string(section) + "]\n";
  const std::string value(90, 'v');
  for (int k = 0; k < 1000; ++k) text += "key" + std::to_string(k) + "=" + value + "\n";
  return text;
}

TEST(MemoryRunsOut, LargeProfilesAreDoneOrRefusedWithAMessage) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own memory does not fit the cap: skipped";
  TempDir dir;
  if (free_bytes(dir.path()) < 2048 * kMiB) {
    GTEST_SKIP() << "less than 2 GB free beside the temporary directory: skipped";
  }
  // Larger than the cap: whoever holds it all runs out; the old code held a
  // merge target of 300 MB whole and ran out.
  const std::string big = dir.file("big.ini");
  const std::size_t sections = 450 * kMiB / section_block(0).size();
  write_streamed(big, "", sections, section_block, "");
  write_file(dir.file("one.ini"), "[s5]\nnew=1\n");
  write_file(dir.file("small.ini"), "[S]\na=1\n");
  // A line of 300 MB: held whole, it fits the cap, or it does not beside the
  // buffers around it.
  const std::string line = dir.file("line.ini");
  const std::string head = "[S]\nbefore=1\nbig=";
  write_streamed(
      line, head, 300, [](std::size_t) { return std::string(kMiB, 'x'); }, "\nafter=1\n");
  const std::vector<std::string> names = list_directory(dir.path());

  // The source's keys are held: a source larger than the cap cannot merge.
  const Identity small = identity_of(dir.file("small.ini"));
  Outcome from_big = run_capped({"merge", dir.file("small.ini"), big}, dir.path());
  expect_out_of_memory(from_big, "merge from a 450 MB source");
  EXPECT_EQ(identity_of(dir.file("small.ini")), small);
  EXPECT_EQ(list_directory(dir.path()), names);

  // A streamed target fits, a held one does not: done, or refused cleanly.
  const Identity target = identity_of(big);
  Outcome into_big = run_capped({"merge", big, dir.file("one.ini")}, dir.path());
  if (into_big.status == 1) {
    EXPECT_EQ(identity_of(big).size, target.size + 6) << "merge into 450 MB: not one line more";
    EXPECT_EQ(launch({.args = {"read", big, "s5", "new"}}).out, "1\n");
  } else {
    expect_out_of_memory(into_big, "merge into 450 MB");
    EXPECT_EQ(identity_of(big), target);
  }
  EXPECT_EQ(list_directory(dir.path()), names);

  const Identity old_line = identity_of(line);
  Outcome write = run_capped({"write", line, "S", "after", "2"}, dir.path());
  if (write.status == 1) {
    EXPECT_EQ(identity_of(line).size, old_line.size);
    EXPECT_EQ(bytes_at(line, 0, head.size() + 1), head + "x");
    EXPECT_EQ(bytes_at(line, old_line.size - 9, 9), "\nafter=2\n");
  } else {
    expect_out_of_memory(write, "write beside a 300 MB line");
    EXPECT_EQ(identity_of(line), old_line);
  }
  EXPECT_EQ(list_directory(dir.path()), names);
  std::printf("under %ld KiB: merge into 450 MB: %s; write beside a 300 MB line: %s\n",
              kAddressSpaceKiB, how_it_ended(into_big).c_str(), how_it_ended(write).c_str());
}

// ---- FIFOs and pipes in place of a profile.

TEST(FifoProfile, WithoutAWriterReadsAsEmptyAtOnce) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  Outcome read = launch({.args = {"read", fifo, "S", "k"}, .time_limit_seconds = 5});
  EXPECT_FALSE(read.timed_out) << "read waits for a writer of the FIFO";
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.out, "\n");
  Outcome dump = launch({.args = {"read_section", fifo, "S"}, .time_limit_seconds = 5});
  EXPECT_FALSE(dump.timed_out) << "read_section waits for a writer of the FIFO";
  EXPECT_EQ(dump.status, 0);
  EXPECT_EQ(dump.out, "");
  EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{"pipe.ini"});
}

TEST(FifoProfile, PipeWithAWriterIsReadNormally) {
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no /bin/bash for <(...): skipped";
  // The writer may come late: the read waits for it while it is there.
  for (const std::string writer : {"printf '[S]\\nk=v\\n'", "sleep 0.5; printf '[S]\\nk=v\\n'"}) {
    Outcome read =
        launch({.args = {"-c", "exec \"$0\" read <(" + writer + ") S k", QUILLBOX_PROGRAM},
                .time_limit_seconds = 10,
                .program = "/bin/bash"});
    EXPECT_EQ(read.status, 1) << writer << ": " << read.err;
    EXPECT_EQ(read.out, "v\n") << writer;
    Outcome dump =
        launch({.args = {"-c", "exec \"$0\" read_section <(" + writer + ") S", QUILLBOX_PROGRAM},
                .time_limit_seconds = 10,
                .program = "/bin/bash"});
    EXPECT_EQ(dump.status, 1) << writer << ": " << dump.err;
    EXPECT_EQ(dump.out, "k=v\n") << writer;
  }
}

// ---- Creating a profile where there are no hard links.

// Command sequences that create a missing profile and then rewrite it; "@"
// is the new profile, "#" the merge source.
struct Sequence {
  std::string label;
  std::vector<std::vector<std::string>> steps;
};

const std::vector<Sequence>& creating_sequences() {
  static const std::vector<Sequence> sequences = {
      {"write", {{"write", "@", "S", "k", "v"}, {"write", "@", "S", "k", "w"}}},
      {"write_quoted", {{"write_quoted", "@", "S", "k", "v"}, {"write", "@", "T", "k", "w"}}},
      {"add_to_list",
       {{"add_to_list", "@", "S", "list", "one"}, {"add_to_list", "@", "S", "list", "two"}}},
      {"merge", {{"merge", "@", "#"}, {"write", "@", "Extra", "x", "3"}, {"merge", "@", "#"}}},
  };
  return sequences;
}

std::vector<std::string> resolve_step(const std::vector<std::string>& step,
                                      const std::string& directory) {
  std::vector<std::string> words;
  for (const std::string& word : step) {
    words.push_back(word == "@"   ? directory + "/new.ini"
                    : word == "#" ? directory + "/" + std::string(kSourceName)
                                  : word);
  }
  return words;
}

// Names and bytes of a directory's files (no modes: a FAT file system has
// none of its own).
std::map<std::string, std::string> contents_of(const std::string& directory) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : list_directory(directory)) {
    contents[name] = read_file(directory + "/" + name);
  }
  return contents;
}

std::string describe_contents(const std::map<std::string, std::string>& contents) {
  std::string text;
  for (const auto& [name, bytes] : contents) text += name + " [" + printable(bytes) + "] ";
  return text;
}

struct SequenceResult {
  std::vector<int> statuses;
  std::map<std::string, std::string> contents;
  std::string errors;
};

// Runs a sequence in a directory that holds the merge source only.
SequenceResult run_sequence(const Sequence& sequence, const std::string& directory,
                            const std::vector<std::string>& environment) {
  write_file(directory + "/" + std::string(kSourceName), kMergeSource);
  SequenceResult result;
  for (const std::vector<std::string>& step : sequence.steps) {
    Outcome got = launch({.args = resolve_step(step, directory), .environment = environment});
    result.statuses.push_back(got.status);
    result.errors += got.err;
  }
  result.contents = contents_of(directory);
  return result;
}

SequenceResult plain_sequence(const Sequence& sequence) {
  TempDir dir;
  return run_sequence(sequence, dir.path(), {});
}

void expect_like_plain(const Sequence& sequence, const SequenceResult& got,
                       const std::string& where) {
  const SequenceResult plain = plain_sequence(sequence);
  ASSERT_EQ(plain.statuses.front(), 1) << sequence.label << " creates nothing";
  EXPECT_EQ(got.statuses, plain.statuses) << sequence.label << " " << where << ": " << got.errors;
  EXPECT_TRUE(got.contents == plain.contents)
      << sequence.label << " " << where << ": files " << describe_contents(got.contents)
      << "; without the faults " << describe_contents(plain.contents);
}

struct LinklessFaults {
  std::string label;
  std::string calls;  // QUILLBOX_FAULT_CALL
};

TEST(CreationWithoutHardLinks, FaultLibraryRefusingLinksAndUnnamedFiles) {
  const std::string no_links = "link:" + std::to_string(EPERM) +
                               ",linkat:" + std::to_string(EPERM) +
                               ",tmpfile:" + std::to_string(EOPNOTSUPP);
  const LinklessFaults variants[] = {
      {"no hard links, no O_TMPFILE", no_links},
      {"and no RENAME_NOREPLACE", no_links + ",renameat2:" + std::to_string(EINVAL)},
  };
  for (const LinklessFaults& variant : variants) {
    for (const Sequence& sequence : creating_sequences()) {
      TempDir dir;
      TempDir records;
      std::vector<std::string> environment = preload_fault_library(
          {"QUILLBOX_FAULT_CALL=" + variant.calls, "QUILLBOX_FAULT_NTH=1",
           "QUILLBOX_FAULT_STICKY=1", "QUILLBOX_FAULT_LOG=" + records.file("log")});
      SequenceResult got = run_sequence(sequence, dir.path(), environment);
      expect_like_plain(sequence, got, variant.label);
      EXPECT_NE(read_file(records.file("log")), "")
          << sequence.label << ": no call was refused; the case tests nothing";
    }
  }
}

TEST(CreationWithoutHardLinks, RealFileSystemWithoutHardLinks) {
  ExfatFileSystem exfat;
  if (!exfat.refusal().empty()) {
    GTEST_SKIP() << "cannot mount an exFAT image here (" << exfat.refusal() << "): skipped";
  }
  const std::string probe = exfat.path() + "/probe";
  write_file(probe, "");
  ASSERT_NE(link(probe.c_str(), (exfat.path() + "/probe-link").c_str()), 0)
      << "this exFAT has hard links; the case tests nothing";
  for (const Sequence& sequence : creating_sequences()) {
    for (const std::string& name : list_directory(exfat.path())) {
      ASSERT_EQ(unlink((exfat.path() + "/" + name).c_str()), 0);
    }
    SequenceResult got = run_sequence(sequence, exfat.path(), {});
    expect_like_plain(sequence, got, "on exFAT");
  }
}

}  // namespace
}  // namespace quillbox::test
