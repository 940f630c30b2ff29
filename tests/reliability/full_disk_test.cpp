// A real full file system: a small tmpfs, filled up so that a write command
// runs out of space (or of inodes) at different points. The directory then
// holds either exactly what it held or exactly what the command makes of it
// on a roomy disk; a failed write gives 0. Where this process may not mount
// (not root, or in a container that refuses it), the tests are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr std::size_t kPage = 4096;

// Mounts of this process stay its own; empty when that is not possible.
std::string enter_private_mounts() {
  static std::string refusal = [] {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("mount --make-rprivate: ") + std::strerror(errno);
    }
    return std::string();
  }();
  return refusal;
}

class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& options) {
    refusal_ = enter_private_mounts();
    if (refusal_.empty() &&
        mount("quillbox-test", where_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
      refusal_ = std::string("mount tmpfs: ") + std::strerror(errno);
    }
    mounted_ = refusal_.empty();
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(where_.path().c_str(), MNT_DETACH);
  }
  const std::string& refusal() const { return refusal_; }
  const std::string& path() const { return where_.path(); }

 private:
  TempDir where_;
  std::string refusal_;
  bool mounted_ = false;
};

// The sample fixtures, the profile padded so that writing it takes many pages.
void place_padded_fixtures(const std::string& directory) {
  place_fixtures(directory);
  write_file(directory + "/" + std::string(kProfileName),
             std::string(kSampleProfile) + generated_profile(60, 40, 40));
}

// Fills the file system with one file, then gives `free_pages` pages back.
void fill_leaving(const std::string& directory, std::size_t free_pages) {
  std::string filler = directory + "/fill";
  int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::string chunk(kPage, 'f');
  std::size_t size = 0;
  while (write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size())) {
    size += chunk.size();
  }
  std::size_t kept = size > free_pages * kPage ? size - free_pages * kPage : 0;
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kept)), 0);
  close(fd);
}

Snapshot without_filler(Snapshot entries) {
  std::erase_if(entries, [](const auto& entry) { return entry.first == "fill"; });
  return entries;
}

struct Expected {
  Snapshot before;
  Snapshot after;
  Outcome clean;
};

Expected expected_for(const CommandCase& command) {
  Expected expected;
  TempDir roomy;
  place_padded_fixtures(roomy.path());
  expected.before = snapshot(roomy.path());
  // The command words name the files by their path: run them in place.
  expected.clean = launch({.args = resolve(command, roomy.path())});
  expected.after = snapshot(roomy.path());
  EXPECT_NE(expected.after, expected.before)
      << "the command changed nothing; the case tests nothing";
  return expected;
}

class FullDisk : public ::testing::TestWithParam<CommandCase> {};

TEST_P(FullDisk, RunningOutOfSpaceAnywhereLosesNothing) {
  const CommandCase& command = GetParam();
  const Expected expected = expected_for(command);
  int refused = 0, completed = 0;
  for (std::size_t free_pages : {0, 1, 2, 4, 8, 16, 24, 32, 64}) {
    SmallFileSystem disk("size=1m,mode=0755");
    if (!disk.refusal().empty()) {
      GTEST_SKIP() << "cannot mount a small file system here (" << disk.refusal() << "): skipped";
    }
    place_padded_fixtures(disk.path());
    fill_leaving(disk.path(), free_pages);
    Outcome got = launch({.args = resolve(command, disk.path())});
    Snapshot after = without_filler(snapshot(disk.path()));
    // Names and bytes only: the mode of a tmpfs entry is the same as on disk.
    bool unchanged = after == expected.before && got.status == 0 && got.out.empty();
    bool done = after == expected.after && got.status == expected.clean.status;
    refused += unchanged;
    completed += done;
    EXPECT_TRUE(unchanged || done)
        << command.label << " with " << free_pages << " pages free: status " << got.status << " "
        << got.err << "\nagainst the old contents:\n"
        << describe_difference(expected.before, after) << "against the new contents:\n"
        << describe_difference(expected.after, after);
  }
  std::printf("%s: 9 fill levels, %d refused with nothing changed, %d completed\n",
              std::string(command.label).c_str(), refused, completed);
}

TEST_P(FullDisk, RunningOutOfInodesLosesNothing) {
  const CommandCase& command = GetParam();
  const Expected expected = expected_for(command);
  SmallFileSystem disk("size=4m,nr_inodes=16,mode=0755");
  if (!disk.refusal().empty()) {
    GTEST_SKIP() << "cannot mount a small file system here (" << disk.refusal() << "): skipped";
  }
  place_padded_fixtures(disk.path());
  for (int i = 0;; ++i) {
    std::string name = disk.path() + "/fill" + std::to_string(i);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) break;
    close(fd);
  }
  Snapshot before = snapshot(disk.path());
  Outcome got = launch({.args = resolve(command, disk.path())});
  Snapshot after = snapshot(disk.path());
  std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("fill"); });
  bool unchanged = snapshot(disk.path()) == before && got.status == 0 && got.out.empty();
  bool done = after == expected.after && got.status == expected.clean.status;
  EXPECT_TRUE(unchanged || done) << command.label << ": status " << got.status << " " << got.err
                                 << "\n"
                                 << describe_difference(before, snapshot(disk.path()));
}

std::string case_name(const ::testing::TestParamInfo<CommandCase>& test) {
  return std::string(test.param.label);
}

INSTANTIATE_TEST_SUITE_P(WriteCommands, FullDisk, ::testing::ValuesIn(write_commands()), case_name);

}  // namespace
}  // namespace quillbox::test
