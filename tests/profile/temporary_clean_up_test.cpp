// quillbox::remove_temporary_files(), as a signal handler runs it, at each
// step of a write whose temporary file gets a name: just before and just
// after the file is created or linked, and just before and just after it is
// renamed over the profile. Every time it removes the temporary file or
// finds nothing to remove, never the profile or a file beside it; the write
// then fails with the profile as it was, or has already replaced it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <quillbox/quillbox.hpp>
#include <string>
#include <vector>

#include "fault_injection.h"
#include "platform/posix/system_calls.h"
#include "platform/temporary_registry.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using platform::real_calls;

enum class Step { create, link, rename };
enum class Moment { before, after };

// Where the clean-up comes in the write under test.
Step clean_up_step = Step::create;
Moment clean_up_moment = Moment::before;
bool refuse_unnamed_files = false;

bool is_temporary_name(const char* name) {
  return std::strncmp(name, ".quillbox-", 10) == 0;
}

// Runs the real call with the clean-up before or after it when `step` is
// the step under test.
template <typename Call>
int around(Step step, bool chosen, Call call) {
  const bool here = chosen && step == clean_up_step;
  if (here && clean_up_moment == Moment::before) remove_temporary_files();
  const int result = call();
  const int error = errno;
  if (here && clean_up_moment == Moment::after) remove_temporary_files();
  errno = error;
  return result;
}

int openat_watched(int directory, const char* path, int flags, mode_t mode) {
  if (refuse_unnamed_files && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return around(Step::create, (flags & O_CREAT) != 0 && is_temporary_name(path),
                [&] { return real_calls().openat(directory, path, flags, mode); });
}

int linkat_watched(int from_directory, const char* from, int to_directory, const char* to,
                   int flags) {
  return around(Step::link, is_temporary_name(to),
                [&] { return real_calls().linkat(from_directory, from, to_directory, to, flags); });
}

int renameat_watched(int from_directory, const char* from, int to_directory, const char* to) {
  return around(Step::rename, is_temporary_name(from),
                [&] { return real_calls().renameat(from_directory, from, to_directory, to); });
}

struct CleanUpCase {
  const char* label;
  bool named_from_the_start;  // O_TMPFILE refused, as on sshfs
  Step step;
  Moment moment;
  bool written;  // the write still replaced the profile
};

TEST(TemporaryCleanUp, RemovesTheTemporaryFileOrNothingAtEveryStep) {
  const CleanUpCase cases[] = {
      {"before the named file is created", true, Step::create, Moment::before, false},
      {"after the named file is created", true, Step::create, Moment::after, false},
      {"before the named file is renamed", true, Step::rename, Moment::before, false},
      {"after the named file is renamed", true, Step::rename, Moment::after, true},
      {"before the unnamed file is linked", false, Step::link, Moment::before, false},
      {"after the unnamed file is linked", false, Step::link, Moment::after, false},
      {"before the linked file is renamed", false, Step::rename, Moment::before, false},
      {"after the linked file is renamed", false, Step::rename, Moment::after, true},
  };
  for (const CleanUpCase& c : cases) {
    SCOPED_TRACE(c.label);
    test::SystemCallsRestored restored;
    refuse_unnamed_files = c.named_from_the_start;
    clean_up_step = c.step;
    clean_up_moment = c.moment;
    platform::calls().openat = openat_watched;
    platform::calls().linkat = linkat_watched;
    platform::calls().renameat = renameat_watched;
    test::TempDir dir;
    dir.write("app.ini", "[S]\nk=old\n");
    dir.write("neighbour.ini", "[N]\nn=1\n");
    Edits edits;
    edits.write("S", "k", "new");
    auto applied = quillbox::apply(dir.file("app.ini"), edits);
    platform::calls() = real_calls();

    EXPECT_EQ(applied.has_value(), c.written);
    if (!applied) {
      EXPECT_EQ(applied.error(), Error::io);
    }
    EXPECT_EQ(dir.read("app.ini"), c.written ? "[S]\nk=new\n" : "[S]\nk=old\n");
    EXPECT_EQ(dir.read("neighbour.ini"), "[N]\nn=1\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"app.ini", "neighbour.ini"}));
  }
}

// The records of removed files are given back: more clean-ups than the
// registry has room for, and the next write still gets a named file.
TEST(TemporaryCleanUp, GivesTheRecordsBack) {
  constexpr int kRounds = 300;
  test::TempDir dir;
  dir.write("app.ini", "[S]\nk=old\n");
  test::SystemCallsRestored restored;
  refuse_unnamed_files = true;
  clean_up_step = Step::rename;
  clean_up_moment = Moment::before;
  platform::calls().openat = openat_watched;
  platform::calls().renameat = renameat_watched;
  Edits edits;
  edits.write("S", "k", "new");
  int failed = 0;
  for (int round = 0; round < kRounds; ++round)
    failed += !quillbox::apply(dir.file("app.ini"), edits);
  EXPECT_EQ(failed, kRounds);
  clean_up_step = Step::link;  // a named file is never linked: no clean-up
  EXPECT_TRUE(quillbox::apply(dir.file("app.ini"), edits));
  EXPECT_EQ(dir.read("app.ini"), "[S]\nk=new\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"app.ini"});
}

// With every record of the registry taken, a write that needs a named
// file fails and changes nothing; once one is free, it works.
TEST(TemporaryCleanUp, AWriteBeyondTheRegistrysRoomFailsAndChangesNothing) {
  constexpr int kRoom = 256;
  std::vector<std::unique_ptr<platform::RecordedName>> held;
  for (int i = 0; i < kRoom; ++i) {
    held.push_back(std::make_unique<platform::RecordedName>());
    ASSERT_TRUE(held.back()->record(-1, ".quillbox-held")) << i;
  }
  EXPECT_FALSE(platform::RecordedName().record(-1, ".quillbox-held"));
  test::TempDir dir;
  dir.write("app.ini", "[S]\nk=old\n");
  test::SystemCallsRestored restored;
  refuse_unnamed_files = true;
  clean_up_step = Step::link;  // a named file is never linked: no clean-up
  platform::calls().openat = openat_watched;
  Edits edits;
  edits.write("S", "k", "new");
  auto applied = quillbox::apply(dir.file("app.ini"), edits);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), Error::io);
  EXPECT_EQ(dir.read("app.ini"), "[S]\nk=old\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"app.ini"});
  held.pop_back();
  EXPECT_TRUE(quillbox::apply(dir.file("app.ini"), edits));
  EXPECT_EQ(dir.read("app.ini"), "[S]\nk=new\n");
}

// A child made by fork() inherits the records of its parent's writes; its
// clean-up leaves their files alone.
TEST(TemporaryCleanUp, AForkedChildLeavesItsParentsFilesAlone) {
  test::TempDir dir;
  dir.write(".quillbox-0123456789abcdef", "new contents");
  const int directory = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  platform::RecordedName record;
  ASSERT_TRUE(record.record(directory, ".quillbox-0123456789abcdef"));
  ASSERT_TRUE(record.created());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    remove_temporary_files();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(dir.exists(".quillbox-0123456789abcdef"));
  remove_temporary_files();
  EXPECT_FALSE(dir.exists(".quillbox-0123456789abcdef"));
  record.forget();
  close(directory);
}

}  // namespace
}  // namespace quillbox
