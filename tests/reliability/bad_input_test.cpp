// The command line against bad input: missing files, directories and
// devices in place of files, files and directories without permission,
// empty files, odd bytes and line ends, long and odd paths, any argv[0].
// Each gets its specified result or a clear error, and nothing is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

Outcome run(std::vector<std::string> args, const std::string& directory = "") {
  return launch({.args = std::move(args), .directory = directory, .time_limit_seconds = 20});
}

Outcome run_as(uid_t user, std::vector<std::string> args) {
  return launch({.args = std::move(args), .user = user, .time_limit_seconds = 20});
}

struct MissingCase {
  std::vector<std::string> words;  // "@" is the missing profile
  int status;
  std::string out;
  bool creates;
};

TEST(BadInput, MissingProfile) {
  const MissingCase cases[] = {
      {{"read", "@", "S", "k"}, 0, "\n", false},
      {{"read_section", "@", "S"}, 0, "", false},
      {{"delete", "@", "S", "k"}, 1, "", false},
      {{"write_comment", "@", "S", "k"}, 1, "", false},
      {{"delete_pair", "@", "S", "k", "v"}, 1, "", false},
      {{"comment_pair", "@", "S", "k", "v"}, 1, "", false},
      {{"delete_section", "@", "S"}, 1, "", false},
      {{"clean_up", "@"}, 0, "", false},
      {{"remove_from_list", "@", "S", "k", "a"}, 0, "", false},
      {{"replace_in_list", "@", "S", "k", "a", "b"}, 0, "", false},
      {{"merge", "target.ini", "@"}, 0, "", false},
      {{"write", "@", "S", "k", "v"}, 1, "", true},
      {{"add_to_list", "@", "S", "k", "v"}, 1, "", true},
  };
  for (const MissingCase& c : cases) {
    TempDir dir;
    std::vector<std::string> words;
    for (const std::string& word : c.words) words.push_back(word == "@" ? dir.file("m.ini") : word);
    Outcome got = run(words, dir.path());
    EXPECT_EQ(got.status, c.status) << c.words[0] << ": " << got.err;
    EXPECT_EQ(got.out, c.out) << c.words[0];
    if (c.creates) {
      EXPECT_EQ(read_file(dir.file("m.ini")), "[S]\nk=v\n") << c.words[0];
      EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{"m.ini"}) << c.words[0];
    } else {
      EXPECT_TRUE(list_directory(dir.path()).empty()) << c.words[0];
    }
  }
}

// Commands that must fail on a path that names something other than a
// regular file, leaving it as it was.
const std::vector<std::vector<std::string>>& commands_on(const std::string& path) {
  static std::vector<std::vector<std::string>> commands;
  commands = {
      {"write", path, "S", "k", "v"},
      {"write_quoted", path, "S", "k", "v"},
      {"delete", path, "S", "k"},
      {"delete_section", path, "S"},
      {"clean_up", path},
      {"add_to_list", path, "S", "k", "v"},
      {"merge", path, path + "/../source.ini"},
  };
  return commands;
}

TEST(BadInput, DirectoryInPlaceOfProfile) {
  TempDir dir;
  place_fixtures(dir.path());
  ASSERT_EQ(mkdir(dir.file("folder.ini").c_str(), 0755), 0);
  write_file(dir.file("folder.ini/inside"), "[S]\nk=1\n");
  const Snapshot before = snapshot(dir.path());
  for (const auto& words : commands_on(dir.file("folder.ini"))) {
    Outcome got = run(words);
    EXPECT_EQ(got.status, 0) << words[0];
    EXPECT_EQ(got.out, "") << words[0];
    EXPECT_EQ(snapshot(dir.path()), before) << words[0];
    EXPECT_EQ(read_file(dir.file("folder.ini/inside")), "[S]\nk=1\n") << words[0];
  }
  EXPECT_EQ(run({"read", dir.file("folder.ini"), "S", "k"}).status, 0);
  EXPECT_EQ(run({"read_section", dir.file("folder.ini"), "S"}).status, 0);
  Outcome merged = run({"merge", dir.file(std::string(kProfileName)), dir.file("folder.ini")});
  EXPECT_EQ(merged.status, 0);
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(BadInput, DeviceInPlaceOfProfile) {
  TempDir dir;
  place_fixtures(dir.path());
  if (mknod(dir.file("null.ini").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here (not root, or refused): skipped";
  }
  const Snapshot before = snapshot(dir.path());
  for (const auto& words : commands_on(dir.file("null.ini"))) {
    Outcome got = run(words);
    EXPECT_EQ(got.status, 0) << words[0];
    EXPECT_EQ(snapshot(dir.path()), before) << words[0] << " replaced the device node";
  }
  Outcome read = run({"read", "/dev/null", "S", "k"});
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.out, "\n");
}

TEST(BadInput, FifoInPlaceOfProfileNeitherHangsNorIsReplaced) {
  TempDir dir;
  place_fixtures(dir.path());
  ASSERT_EQ(mkfifo(dir.file("pipe.ini").c_str(), 0666), 0);
  const Snapshot before = snapshot(dir.path());
  for (const auto& words : commands_on(dir.file("pipe.ini"))) {
    Outcome got = launch({.args = words, .time_limit_seconds = 10});
    EXPECT_FALSE(got.timed_out) << words[0] << " hangs on a FIFO";
    EXPECT_EQ(got.status, 0) << words[0];
    EXPECT_EQ(snapshot(dir.path()), before) << words[0];
  }
}

TEST(BadInput, DevNullAsProfileForAnUnprivilegedUser) {
  auto nobody = unprivileged_user();
  if (!nobody) GTEST_SKIP() << "not root, so cannot run as another user: skipped";
  struct stat status;
  ASSERT_EQ(stat("/dev/null", &status), 0);
  Outcome got = run_as(*nobody, {"write", "/dev/null", "S", "k", "v"});
  EXPECT_EQ(got.status, 0);
  struct stat after;
  ASSERT_EQ(stat("/dev/null", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, status.st_rdev);
}

// A directory that an unprivileged user can enter and write.
void open_up(const TempDir& dir) {
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
}

TEST(BadInput, UnreadableProfile) {
  auto nobody = unprivileged_user();
  if (!nobody) GTEST_SKIP() << "not root, so cannot run as another user: skipped";
  TempDir dir;
  open_up(dir);
  place_fixtures(dir.path());
  const std::string profile = dir.file(std::string(kProfileName));
  ASSERT_EQ(chmod(profile.c_str(), 0200), 0);
  const Snapshot before = snapshot(dir.path());
  Outcome read = run_as(*nobody, {"read", profile, "Colors", "a"});
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.out, "\n");
  for (const auto& words : commands_on(profile)) {
    Outcome got = run_as(*nobody, words);
    EXPECT_EQ(got.status, 0) << words[0];
    EXPECT_EQ(snapshot(dir.path()), before) << words[0];
  }
}

TEST(BadInput, ProfileWithoutWritePermission) {
  auto nobody = unprivileged_user();
  if (!nobody) GTEST_SKIP() << "not root, so cannot run as another user: skipped";
  TempDir dir;
  open_up(dir);
  place_fixtures(dir.path());
  const std::string profile = dir.file(std::string(kProfileName));
  ASSERT_EQ(chown(profile.c_str(), *nobody, *nobody), 0);
  ASSERT_EQ(chmod(profile.c_str(), 0444), 0);
  const Snapshot before = snapshot(dir.path());
  Outcome got = run_as(*nobody, {"write", profile, "Colors", "a", "changed"});
  Snapshot after = snapshot(dir.path());
  if (got.status == 0) {
    EXPECT_EQ(after, before) << "refused, yet something changed";
  } else {
    // Replaced like any other profile: the permission bits stay.
    EXPECT_EQ(got.status, 1);
    struct stat status;
    ASSERT_EQ(stat(profile.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    EXPECT_EQ(after.size(), before.size()) << "a scratch file was left";
  }
  EXPECT_EQ(run_as(*nobody, {"read", profile, "Colors", "a"}).status, 1);
}

TEST(BadInput, ReadOnlyDirectory) {
  auto nobody = unprivileged_user();
  if (!nobody) GTEST_SKIP() << "not root, so cannot run as another user: skipped";
  TempDir dir;
  place_fixtures(dir.path());
  const std::string profile = dir.file(std::string(kProfileName));
  ASSERT_EQ(chmod(profile.c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const Snapshot before = snapshot(dir.path());
  for (const auto& command : write_commands()) {
    Outcome got = run_as(*nobody, resolve(command, dir.path()));
    EXPECT_EQ(got.status, 0) << command.label;
    EXPECT_EQ(got.out, "") << command.label;
    EXPECT_EQ(snapshot(dir.path()), before) << command.label;
  }
  Outcome read = run_as(*nobody, {"read", profile, "Colors", "a"});
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.out, "1\n");
}

TEST(BadInput, SymbolicLinkStaysALink) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
  write_file(dir.file("real/app.ini"), "[S]\na=1\n");
  ASSERT_EQ(symlink("real/app.ini", dir.file("link.ini").c_str()), 0);
  ASSERT_EQ(symlink("nowhere/app.ini", dir.file("dangling.ini").c_str()), 0);
  EXPECT_EQ(run({"write", dir.file("link.ini"), "S", "a", "2"}).status, 1);
  struct stat status;
  ASSERT_EQ(lstat(dir.file("link.ini").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(read_file(dir.file("real/app.ini")), "[S]\na=2\n");
  EXPECT_EQ(list_directory(dir.file("real")), std::vector<std::string>{"app.ini"});
  // A link to nowhere cannot be written through; it stays as it was.
  EXPECT_EQ(run({"write", dir.file("dangling.ini"), "S", "a", "2"}).status, 0);
  ASSERT_EQ(lstat(dir.file("dangling.ini").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(list_directory(dir.path()),
            (std::vector<std::string>{"dangling.ini", "link.ini", "real"}));
}

TEST(BadInput, UnreachableProfileIsNotTakenForAMissingOne) {
  auto nobody = unprivileged_user();
  if (!nobody) GTEST_SKIP() << "not root, so cannot run as another user: skipped";
  TempDir dir;
  place_fixtures(dir.path());
  ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
  const std::string profile = dir.file(std::string(kProfileName));
  const Snapshot before = snapshot(dir.path());
  // On a missing profile these give 1; one that cannot be looked at is no
  // missing profile, and nothing was done.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"delete", profile, "Colors", "a"},
        std::vector<std::string>{"write_comment", profile, "Colors", "a"},
        std::vector<std::string>{"delete_pair", profile, "Colors", "a", "1"},
        std::vector<std::string>{"comment_pair", profile, "Colors", "a", "1"},
        std::vector<std::string>{"delete_section", profile, "Colors"},
        std::vector<std::string>{"write", profile, "Colors", "a", "2"}}) {
    Outcome got = run_as(*nobody, words);
    EXPECT_EQ(got.status, 0) << words[0];
  }
  EXPECT_EQ(snapshot(dir.path()), before);
}

struct ContentCase {
  std::string label;
  std::string profile;
  std::vector<std::string> command;  // the profile's path is put in second place
  int status;
  std::string out;
  std::string after;  // the profile afterwards
};

TEST(BadInput, OddContents) {
  const std::string nul("a=x\0y\n", 6);
  const ContentCase cases[] = {
      {"empty read", "", {"read", "S", "k"}, 0, "\n", ""},
      {"empty write", "", {"write", "S", "k", "v"}, 1, "", "\n[S]\nk=v\n"},
      {"empty clean_up", "", {"clean_up"}, 0, "", ""},
      {"empty delete", "", {"delete", "S", "k"}, 0, "", ""},
      {"nul read",
       "[S]\n" + nul + "b=2\n",
       {"read", "S", "a"},
       1,
       std::string("x\0y\n", 4),
       "[S]\n" + nul + "b=2\n"},
      {"nul write",
       "[S]\n" + nul + "b=2\n",
       {"write", "S", "b", "3"},
       1,
       "",
       "[S]\n" + nul + "b=3\n"},
      {"high bytes",
       "[\xC3\x9C]\n\xC3\xA9=1\n",
       {"write", "\xC3\x9C", "\xC3\x89", "\xFF\x80"},
       1,
       "",
       "[\xC3\x9C]\n\xC3\xA9=1\n\xC3\x89=\xFF\x80\n"},
      {"high bytes read",
       "[\xC3\x9C]\n\xC3\xA9=1\n\xC3\x89=2\n",
       {"read", "\xC3\x9C", "\xC3\x89"},
       1,
       "2\n",
       "[\xC3\x9C]\n\xC3\xA9=1\n\xC3\x89=2\n"},
      {"mixed line ends read",
       "[S]\r\na=1\nb=2\rc=3\r\n",
       {"read", "S", "b"},
       1,
       "2\rc=3\n",
       "[S]\r\na=1\nb=2\rc=3\r\n"},
      {"mixed line ends write",
       "[S]\r\na=1\nb=2\rc=3\r\n",
       {"write", "S", "k", "v"},
       1,
       "",
       "[S]\r\na=1\r\nb=2\rc=3\r\nk=v\r\n"},
      {"lone CR at the end", "[S]\na=1\r", {"read", "S", "a"}, 1, "1\n", "[S]\na=1\r"},
      {"ctrl-z read",
       "[S]\na=1\n\x1A\nb=2\n",
       {"read", "S", "b"},
       0,
       "\n",
       "[S]\na=1\n\x1A\nb=2\n"},
      {"ctrl-z write", "[S]\na=1\n\x1A\nb=2\n", {"write", "S", "k", "v"}, 1, "", "[S]\na=1\nk=v\n"},
      {"no final line feed", "[S]\na=1", {"write", "S", "b", "2"}, 1, "", "[S]\na=1\nb=2\n"},
      {"byte-order mark",
       "\xEF\xBB\xBF[S]\na=1\n",
       {"write", "S", "a", "2"},
       1,
       "",
       "\xEF\xBB\xBF[S]\na=2\n"},
  };
  for (const ContentCase& c : cases) {
    TempDir dir;
    write_file(dir.file("p.ini"), c.profile);
    std::vector<std::string> words = c.command;
    words.insert(words.begin() + 1, dir.file("p.ini"));
    Outcome got = run(words);
    EXPECT_EQ(got.status, c.status) << c.label << ": " << got.err;
    EXPECT_EQ(got.out, c.out) << c.label;
    EXPECT_EQ(read_file(dir.file("p.ini")), c.after) << c.label;
    EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{"p.ini"}) << c.label;
  }
}

TEST(BadInput, CountsThatWouldWrapToZeroStillSaySomethingWasDone) {
  TempDir dir;
  // A clean-up whose new profile is exactly 64 KiB, and a dump of as much.
  std::string text = "[S]\n";
  std::string line = "k=" + std::string(60, 'v') + "\n";
  while (text.size() + line.size() <= 65536) text += line;
  text += "x=" + std::string(65536 - text.size() - 3, 'w') + "\n";
  ASSERT_EQ(text.size(), 65536u);
  write_file(dir.file("p.ini"), text + "; a comment\n\n");
  EXPECT_EQ(run({"clean_up", dir.file("p.ini")}).status, 1);
  EXPECT_EQ(read_file(dir.file("p.ini")), text);
  Outcome dump = run({"read_section", dir.file("p.ini"), "S"});
  EXPECT_EQ(dump.status, 1);
  EXPECT_EQ(dump.out, text.substr(4));
}

TEST(BadInput, LongNamesAndValues) {
  TempDir dir;
  const std::string profile = dir.file("p.ini");
  write_file(profile, "[S]\na=1\n");
  const std::string value(100000, 'v');
  const std::string key(50000, 'k');
  ASSERT_EQ(run({"write", profile, "S", key, value}).status, 1);
  Outcome read = run({"read", profile, "S", key});
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.out, value + "\n");
  EXPECT_EQ(read_file(profile), "[S]\na=1\n" + key + "=" + value + "\n");
}

TEST(BadInput, LongPaths) {
  TempDir dir;
  // The longest name a directory entry may have, and one byte more.
  const std::string longest = dir.file(std::string(251, 'n') + ".ini");
  EXPECT_EQ(run({"write", longest, "S", "k", "v"}).status, 1);
  EXPECT_EQ(run({"write", longest, "S", "k", "w"}).status, 1);
  EXPECT_EQ(read_file(longest), "[S]\nk=w\n");
  const std::string too_long = dir.file(std::string(256, 'n'));
  Outcome refused = run({"write", too_long, "S", "k", "v"});
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(run({"read", too_long, "S", "k"}).status, 0);
  // A path of nearly 4,096 bytes through nested directories.
  std::string deep = dir.path();
  while (deep.size() < 3800) {
    deep += "/" + std::string(200, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  }
  const std::string deep_profile =
      deep + "/" + std::string(std::min<std::size_t>(200, 4090 - deep.size() - 1), 'p');
  EXPECT_EQ(run({"write", deep_profile, "S", "k", "v"}).status, 1);
  EXPECT_EQ(run({"write", deep_profile, "S", "k", "w"}).status, 1);
  EXPECT_EQ(run({"read", deep_profile, "S", "k"}).out, "w\n");
  EXPECT_EQ(list_directory(deep).size(), 1u);
  const std::string beyond = deep + "/" + std::string(400, 'p');
  EXPECT_EQ(run({"write", beyond, "S", "k", "v"}).status, 0);
  EXPECT_EQ(run({"clean_up", beyond}).status, 0);
}

TEST(BadInput, PathsWithBlanksAndLeadingDashes) {
  for (const std::string name : {"-", "-p.ini", "--", "my profile.ini", " lead.ini", "-w", "@x"}) {
    TempDir dir;
    EXPECT_EQ(run({"write", name, "S", "k", "v"}, dir.path()).status, 1) << name;
    EXPECT_EQ(run({"write", name, "S", "k", "w"}, dir.path()).status, 1) << name;
    Outcome read = run({"read", name, "S", "k"}, dir.path());
    EXPECT_EQ(read.out, "w\n") << name;
    EXPECT_EQ(list_directory(dir.path()), std::vector<std::string>{name}) << name;
    EXPECT_EQ(read_file(dir.file(name)), "[S]\nk=w\n") << name;
  }
}

TEST(BadInput, ResponseFilesThatAreNoFiles) {
  TempDir dir;
  Outcome directory = run({"@" + dir.path()});
  EXPECT_EQ(directory.status, 5);
  EXPECT_NE(directory.err.find("couldn't open the response file"), std::string::npos);
  EXPECT_EQ(run({"@" + dir.file("missing")}).status, 5);
  Outcome empty = run({"@/dev/null"});
  EXPECT_EQ(empty.status, 3);
  EXPECT_EQ(empty.out, "");
  write_file(dir.file("words"), std::string("read\n") + dir.file("p.ini") + "\nS\nk\n");
  write_file(dir.file("p.ini"), std::string("[S]\nk=\xFF\x00x\n", 10));
  Outcome read = run({"@" + dir.file("words")});
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.out, std::string("\xFF\x00x\n", 4));
}

TEST(BadInput, ProgramPathOfAnyLength) {
  const std::string long_path = "/" + std::string(100000, 'x') + "/quillbox";
  for (const std::string& argv0 :
       {std::string(), std::string("q"), std::string("/"), std::string("a\\b/c"), long_path}) {
    Outcome version = launch({.args = {"version"}, .argv0 = argv0});
    EXPECT_EQ(version.status, 1) << argv0.size();
    EXPECT_EQ(version.out, "");
    Outcome unknown = launch({.args = {"nonsense"}, .argv0 = argv0});
    EXPECT_EQ(unknown.status, 3) << argv0.size();
    Outcome help = launch({.args = {}, .argv0 = argv0});
    EXPECT_EQ(help.status, 1) << argv0.size();
  }
  Outcome none = launch({.empty_argument_vector = true});
  EXPECT_EQ(none.signal, 0);
  EXPECT_EQ(none.status, 1);
}

}  // namespace
}  // namespace quillbox::test
