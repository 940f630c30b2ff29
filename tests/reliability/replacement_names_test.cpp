// The new contents of a profile go to a private temporary file in its
// directory that no other file can bear the name of: profiles whose old
// scratch names coincide are written at once without mixing, a neighbour (a
// file or a link) bearing a profile's old scratch name is never touched and
// blocks nothing, links are followed only as the kernel follows them, a
// profile name of the longest allowed length is rewritten like any other,
// and a list edit with nothing to write touches no file at all. (What a
// signal during a write leaves: termination_signals_test.cpp.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr std::string_view kNeighbourText = "[A]\nn=y\n";

Outcome run(std::vector<std::string> args) {
  return launch({.args = std::move(args), .time_limit_seconds = 30});
}

void pause_seconds(double seconds) {
  timespec pause{
      static_cast<time_t>(seconds),
      static_cast<long>((seconds - static_cast<double>(static_cast<time_t>(seconds))) * 1e9)};
  nanosleep(&pause, nullptr);
}

// The name beside a profile under which the new contents used to be written
// (and whatever bore it deleted).
std::string old_scratch_name(const std::string& path) {
  std::string scratch;
  make_scratch_name(path.c_str(), scratch);
  return scratch;
}

std::string base_name(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// A snapshot without one entry: what must stay when only that may change.
Snapshot snapshot_without(const std::string& directory, const std::string& name) {
  Snapshot entries = snapshot(directory);
  std::erase_if(entries, [&](const auto& entry) { return entry.first == name; });
  return entries;
}

// Inode and modification time of every entry: equal when no file was
// replaced or rewritten, even with the same bytes.
std::vector<std::string> identities(const std::string& directory) {
  std::vector<std::string> entries;
  for (const std::string& name : list_directory(directory)) {
    struct stat status;
    if (lstat((directory + "/" + name).c_str(), &status) != 0) continue;
    entries.push_back(name + " inode " + std::to_string(status.st_ino) + " mtime " +
                      std::to_string(status.st_mtim.tv_sec) + "." +
                      std::to_string(status.st_mtim.tv_nsec));
  }
  return entries;
}

std::string link_contents(const std::string& path) {
  char buffer[4096];
  ssize_t got = readlink(path.c_str(), buffer, sizeof buffer);
  return got < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(got));
}

// A link planted by another user.
void plant_link(const std::string& target, const std::string& path, uid_t owner) {
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
  ASSERT_EQ(lchown(path.c_str(), owner, owner), 0) << path;
}

// A directory that anyone may create files in, each removable only by its
// owner (as /tmp).
void make_sticky_shared(const std::string& path) {
  ASSERT_TRUE(mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) << path;
  ASSERT_EQ(chmod(path.c_str(), 01777), 0) << path;
}

// Sets a kernel setting for the scope of a test and restores the old value.
class KernelSetting {
 public:
  KernelSetting(std::string path, const std::string& value)
      : path_(std::move(path)), old_(read_file(path_)) {
    applied_ = !old_.empty() && put(value);
  }
  ~KernelSetting() {
    if (applied_) put(old_);
  }
  KernelSetting(const KernelSetting&) = delete;
  KernelSetting& operator=(const KernelSetting&) = delete;
  bool applied() const { return applied_; }

 private:
  bool put(const std::string& value) const {
    int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool written = write(fd, value.data(), value.size()) == static_cast<ssize_t>(value.size());
    close(fd);
    return written;
  }
  std::string path_;
  std::string old_;
  bool applied_ = false;
};

// The fixtures of one command in directory, with the sample profile named
// `profile` instead of its usual name; returns the resolved command line.
std::vector<std::string> prepare(const std::string& directory, const CommandCase& command,
                                 const std::string& profile) {
  place_fixtures(directory, &command);
  std::vector<std::string> words = resolve(command, directory);
  const std::string usual = directory + "/" + std::string(kProfileName);
  const std::string renamed = directory + "/" + profile;
  if (renamed == usual) return words;
  EXPECT_EQ(rename(usual.c_str(), renamed.c_str()), 0);
  for (std::string& word : words) {
    if (word == usual) word = renamed;
  }
  return words;
}

// Runs every write command twice, each time in a fresh directory made ready
// by `setup`: once as it is, and once with a neighbour put by `plant` at the
// old scratch name of the command's target. The neighbour changes neither
// the result nor the target, and nothing but the target changes.
void expect_neighbours_left_alone(const std::string& profile, const std::string& neighbour,
                                  const std::function<void(const std::string&)>& setup,
                                  const std::function<void(const std::string&)>& plant) {
  for (const CommandCase& command : write_commands()) {
    SCOPED_TRACE(std::string(command.label) + " on " + profile);
    TempDir plain, dir;
    setup(plain.path());
    setup(dir.path());
    const std::vector<std::string> plain_words = prepare(plain.path(), command, profile);
    const Outcome expected = run(plain_words);
    const std::vector<std::string> words = prepare(dir.path(), command, profile);
    const std::string target = words[1];
    if (target == dir.file(profile)) {
      ASSERT_EQ(old_scratch_name(target), dir.file(neighbour));
    }
    plant(old_scratch_name(target));
    const Snapshot before = snapshot_without(dir.path(), base_name(target));
    Outcome got = run(words);
    EXPECT_EQ(got.status, expected.status) << got.err;
    EXPECT_TRUE(read_file(target) == read_file(plain_words[1]))
        << "the target holds " << read_file(target).substr(0, 300);
    const Snapshot after = snapshot_without(dir.path(), base_name(target));
    EXPECT_TRUE(after == before) << describe_difference(before, after);
  }
}

TEST(ReplacementNames, ProfilesWhoseOldScratchNamesCoincideAreWrittenAtOnce) {
  constexpr int kRounds = 5;
  const std::string text = generated_profile(30000, 8, 40);  // about 11 MB
  const std::string old_section = "[s1]\nk0=" + std::string(40, 'v') + "\n";
  auto changed_to = [&](const std::string& value) {
    std::string changed = text;
    changed.replace(changed.find(old_section), old_section.size(), "[s1]\nk0=" + value + "\n");
    return changed;
  };
  const std::string with_y = changed_to("Y"), with_z = changed_to("Z");
  auto describe = [&](const std::string& contents) -> std::string {
    if (contents == text) return "the old contents";
    if (contents == with_y) return "axis_y.ini's new contents";
    if (contents == with_z) return "axis_z.ini's new contents";
    return std::to_string(contents.size()) + " bytes of neither";
  };
  std::mt19937 random(20251223);
  std::uniform_real_distribution<double> gap(0.002, 0.012);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    const std::string first = dir.file("axis_y.ini"), second = dir.file("axis_z.ini");
    ASSERT_EQ(old_scratch_name(first), old_scratch_name(second));
    write_file(first, text);
    write_file(second, text);
    pid_t writer_y = start({.args = {"write", first, "S1", "k0", "Y"}});
    pause_seconds(gap(random));
    pid_t writer_z = start({.args = {"write", second, "S1", "k0", "Z"}});
    EXPECT_EQ(finish(writer_y).status, 1) << "write of axis_y.ini";
    EXPECT_EQ(finish(writer_z).status, 1) << "write of axis_z.ini";
    const std::string now_y = read_file(first), now_z = read_file(second);
    EXPECT_TRUE(now_y == with_y) << "axis_y.ini holds " << describe(now_y);
    EXPECT_TRUE(now_z == with_z) << "axis_z.ini holds " << describe(now_z);
    EXPECT_EQ(list_directory(dir.path()), (std::vector<std::string>{"axis_y.ini", "axis_z.ini"}));
  }
}

TEST(ReplacementNames, AFileBearingTheOldScratchNameIsLeftByEveryWriteCommand) {
  const std::pair<std::string, std::string> profiles[] = {
      {"app.ini", "bqq.joj"}, {"x", "y"}, {"zz.zz", "zz.zz~"}};
  for (const auto& [profile, neighbour] : profiles) {
    expect_neighbours_left_alone(
        profile, neighbour, [](const std::string&) {},
        [](const std::string& path) { write_file(path, kNeighbourText); });
  }
}

TEST(ReplacementNames, ADanglingLinkAtTheOldScratchNameBlocksNoWrite) {
  auto nobody = unprivileged_user();
  if (!nobody) GTEST_SKIP() << "not root, so cannot plant another user's link: skipped";
  expect_neighbours_left_alone(
      std::string(kProfileName), "bqq.joj",
      [](const std::string& path) { make_sticky_shared(path); },
      [&](const std::string& path) {
        plant_link("nowhere", path, *nobody);
        struct stat status;
        ASSERT_EQ(lstat(path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        EXPECT_EQ(status.st_uid, *nobody);
      });
}

// In a shared sticky directory, links planted by another user: the profile
// and the large profile point to files outside, the missing profile to a
// name outside that does not exist. The merge source is an ordinary file.
struct PlantedLinks {
  std::string outside;
  std::string shared;
};

PlantedLinks plant_links_to_outside(const std::string& directory, const CommandCase& command,
                                    uid_t owner) {
  PlantedLinks links{directory + "/outside", directory + "/t"};
  EXPECT_EQ(mkdir(links.outside.c_str(), 0755), 0);
  make_sticky_shared(links.shared);
  place_fixtures(links.outside, &command);
  write_file(links.shared + "/" + std::string(kSourceName), kMergeSource);
  for (std::string_view name : {kProfileName, kLargeName, kMissingName}) {
    plant_link(links.outside + "/" + std::string(name), links.shared + "/" + std::string(name),
               owner);
  }
  return links;
}

TEST(ReplacementNames, ProtectedLinksAreRefusedByEveryWriteCommand) {
  auto nobody = unprivileged_user();
  if (!nobody) GTEST_SKIP() << "not root, so cannot plant another user's link: skipped";
  KernelSetting protect("/proc/sys/fs/protected_symlinks", "1");
  if (!protect.applied()) {
    GTEST_SKIP() << "cannot set fs.protected_symlinks (/proc/sys not writable): skipped";
  }
  for (const CommandCase& command : write_commands()) {
    SCOPED_TRACE(command.label);
    TempDir dir;
    PlantedLinks links = plant_links_to_outside(dir.path(), command, *nobody);
    const Snapshot outside = snapshot(links.outside), shared = snapshot(links.shared);
    Outcome got = run(resolve(command, links.shared));
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_TRUE(snapshot(links.outside) == outside)
        << describe_difference(outside, snapshot(links.outside));
    EXPECT_TRUE(snapshot(links.shared) == shared)
        << describe_difference(shared, snapshot(links.shared));
  }
}

TEST(ReplacementNames, ADanglingLinkIsNotFollowedToCreateAProfile) {
  for (const CommandCase& command : write_commands()) {
    const bool creates =
        std::find(command.words.begin(), command.words.end(), "!") != command.words.end();
    if (!creates) continue;
    SCOPED_TRACE(command.label);
    TempDir dir;
    place_fixtures(dir.path(), &command);
    ASSERT_EQ(symlink("absent.ini", dir.file(std::string(kMissingName)).c_str()), 0);
    const Snapshot before = snapshot(dir.path());
    Outcome got = run(resolve(command, dir.path()));
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_TRUE(snapshot(dir.path()) == before)
        << describe_difference(before, snapshot(dir.path()));
    EXPECT_EQ(link_contents(dir.file(std::string(kMissingName))), "absent.ini");
  }
}

TEST(ReplacementNames, AProfileNameOfTheLongestLengthIsRewritten) {
  TempDir dir;
  const std::string name(255, '7');
  const std::string profile = dir.file(name);
  // delete gives 0 on an existing profile even when it deleted the key.
  const std::tuple<std::vector<std::string>, int, std::string> steps[] = {
      {{"write", profile, "S", "k", "v"}, 1, "[S]\nk=v\n"},
      {{"write", profile, "S", "k", "w"}, 1, "[S]\nk=w\n"},
      {{"delete", profile, "S", "k"}, 0, "[S]\n"},
  };
  for (const auto& [words, status, after] : steps) {
    Outcome got = run(words);
    EXPECT_EQ(got.status, status) << words[0] << " " << words.back() << ": " << got.err;
    EXPECT_EQ(read_file(profile), after) << words[0] << " " << words.back();
    EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{name});
  }
}

TEST(ReplacementNames, AListEditWithNothingToWriteTouchesNoFile) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"remove_from_list", "S", "k", "red"}, "[S]\nk=red\n"},
      {{"remove_from_list", "S", "missing", "red"}, "[S]\nk=red\n"},
      {{"replace_in_list", "S", "k", "blue", "pink"}, "[S]\nk=red,green\n"},
  };
  for (const auto& [command, text] : cases) {
    SCOPED_TRACE(command[0] + " " + command[2] + " " + command[3]);
    TempDir dir;
    const std::string profile = dir.file(std::string(kProfileName));
    write_file(profile, text);
    write_file(old_scratch_name(profile), kNeighbourText);
    const Snapshot before = snapshot(dir.path());
    const std::vector<std::string> stamps = identities(dir.path());
    std::vector<std::string> words = command;
    words.insert(words.begin() + 1, profile);
    Outcome got = run(words);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_TRUE(snapshot(dir.path()) == before)
        << describe_difference(before, snapshot(dir.path()));
    EXPECT_EQ(identities(dir.path()), stamps);
  }
}

}  // namespace
}  // namespace quillbox::test
