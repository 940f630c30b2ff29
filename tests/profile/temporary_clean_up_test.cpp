// quillbox::remove_temporary_files(), as a signal handler runs it, at each
// step of a write whose temporary file gets a name: just before and just
// after the file is created or linked, and just before and just after it is
// renamed over the profile. Every time it removes the temporary file or
// finds nothing to remove, never the profile or a file beside it; the write
// then fails with the profile as it was, or has already replaced it. Once it
// has begun, no write makes a file any more. A clean-up ends a process's
// writes for good, so each one runs in a child process of its own.
//
// Also the registry's room: a write that finds every record taken waits
// for one, and a write with an unnamed file never waits for named ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <quillbox/quillbox.hpp>
#include <string>
#include <thread>
#include <vector>

#include "fault_injection.h"
#include "platform/platform.h"
#include "platform/posix/system_calls.h"
#include "platform/temporary_registry.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using platform::real_calls;

enum class Step { create, link, rename, none };
enum class Moment { before, after };

// Where the clean-up comes in the write under test.
Step clean_up_step = Step::none;
Moment clean_up_moment = Moment::before;
bool refuse_unnamed_files = false;
// Ends the process the moment a temporary file comes into being, as the
// signal that a clean-up is for would.
bool end_at_creation = false;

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
  if (chosen && step != Step::rename && end_at_creation && result >= 0) _exit(3);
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

void watch_calls(bool named_from_the_start) {
  refuse_unnamed_files = named_from_the_start;
  platform::calls().openat = openat_watched;
  platform::calls().linkat = linkat_watched;
  platform::calls().renameat = renameat_watched;
}

// Runs `body` in a child process; what it gives back, one fault a line,
// fails the test.
void expect_in_child(const std::function<std::string()>& body) {
  EXPECT_EXIT(
      {
        const std::string faults = body();
        std::fputs(faults.c_str(), stderr);
        _exit(faults.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

Result<Applied> write_new(const std::string& profile) {
  Edits edits;
  edits.write("S", "k", "new");
  return quillbox::apply(profile, edits);
}

// The faults of a write's result: done when `written`, else Error::io.
std::string faults_of(const Result<Applied>& applied, bool written) {
  if (applied.has_value() != written) {
    return written ? "the write failed: " + applied.message() + "\n" : "the write was done\n";
  }
  if (!applied && applied.error() != Error::io) return "not Error::io: " + applied.message() + "\n";
  return "";
}

struct CleanUpCase {
  const char* label;
  bool named_from_the_start;  // O_TMPFILE refused, as on sshfs
  Step step;
  Moment moment;
  bool written;  // the write still replaced the profile
};

TEST(TemporaryCleanUpDeathTest, RemovesTheTemporaryFileOrNothingAtEveryStep) {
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
    test::TempDir dir;
    dir.write("app.ini", "[S]\nk=old\n");
    dir.write("neighbour.ini", "[N]\nn=1\n");
    expect_in_child([&] {
      watch_calls(c.named_from_the_start);
      clean_up_step = c.step;
      clean_up_moment = c.moment;
      return faults_of(write_new(dir.file("app.ini")), c.written);
    });
    EXPECT_EQ(dir.read("app.ini"), c.written ? "[S]\nk=new\n" : "[S]\nk=old\n");
    EXPECT_EQ(dir.read("neighbour.ini"), "[N]\nn=1\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"app.ini", "neighbour.ini"}));
  }
}

// Once the clean-up has begun, a write makes no file that the process's end
// could leave behind (it would end the child at once): it fails, says why,
// and leaves the profile as it was. So does every write after it.
TEST(TemporaryCleanUpDeathTest, NoWriteMakesAFileOnceItHasBegun) {
  for (bool named : {true, false}) {
    SCOPED_TRACE(named ? "named temporary files" : "unnamed temporary files");
    test::TempDir dir;
    dir.write("app.ini", "[S]\nk=old\n");
    expect_in_child([&] {
      watch_calls(named);
      end_at_creation = true;
      remove_temporary_files();
      std::string faults;
      for (int round = 0; round < 300; ++round) {
        auto applied = write_new(dir.file("app.ini"));
        faults += faults_of(applied, false);
        if (!applied && applied.message().find("is ending") == std::string::npos) {
          faults += "the reason is not given: " + applied.message() + "\n";
        }
        if (!faults.empty()) break;
      }
      return faults;
    });
    EXPECT_EQ(dir.read("app.ini"), "[S]\nk=old\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"app.ini"});
  }
}

// A child made by fork() inherits the records of its parent's writes; its
// clean-up leaves their files alone, and it writes as before.
TEST(TemporaryCleanUpDeathTest, AForkedChildLeavesItsParentsFilesAlone) {
  test::TempDir dir;
  dir.write(".quillbox-0123456789abcdef", "new contents");
  dir.write("app.ini", "[S]\nk=old\n");
  expect_in_child([&]() -> std::string {
    const int directory = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    platform::RecordedName record;
    if (record.record(directory, ".quillbox-0123456789abcdef", platform::Hold::write, 0) !=
            platform::Recording::recorded ||
        !record.created()) {
      return "no record\n";
    }
    const pid_t child = fork();
    if (child == 0) {
      remove_temporary_files();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!dir.exists(".quillbox-0123456789abcdef")) return "the child removed it\n";
    if (!write_new(dir.file("app.ini"))) return "the parent's writes ended\n";
    remove_temporary_files();
    if (dir.exists(".quillbox-0123456789abcdef")) return "the parent kept it\n";
    const pid_t writer = fork();
    if (writer == 0) _exit(write_new(dir.file("app.ini")) ? 0 : 1);
    waitpid(writer, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child's writes ended\n";
    return "";
  });
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"app.ini"});
}

// Every record for a whole write taken, as by 256 writes under way.
class RegistryFull {
 public:
  RegistryFull() {
    for (std::size_t i = 0; i < platform::kWriteHolds; ++i) {
      held_.push_back(std::make_unique<platform::RecordedName>());
      EXPECT_EQ(held_.back()->record(-1, ".quillbox-held", platform::Hold::write, 0),
                platform::Recording::recorded);
    }
  }
  void free_one() { held_.pop_back(); }

 private:
  std::vector<std::unique_ptr<platform::RecordedName>> held_;
};

TEST(TemporaryRegistry, AWriteWithAnUnnamedFileDoesNotWaitForNamedOnes) {
  RegistryFull full;
  test::TempDir dir;
  dir.write("app.ini", "[S]\nk=old\n");
  test::SystemCallsRestored restored;
  platform::lock_wait_limit() = 100;
  auto applied = write_new(dir.file("app.ini"));
  EXPECT_TRUE(applied) << applied.message();
  EXPECT_EQ(dir.read("app.ini"), "[S]\nk=new\n");
}

TEST(TemporaryRegistry, ANamedWriteWaitsForARecord) {
  RegistryFull full;
  test::TempDir dir;
  dir.write("app.ini", "[S]\nk=old\n");
  test::SystemCallsRestored restored;
  watch_calls(true);
  std::thread freeing([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    full.free_one();
  });
  auto applied = write_new(dir.file("app.ini"));
  freeing.join();
  EXPECT_TRUE(applied) << applied.message();
  EXPECT_EQ(dir.read("app.ini"), "[S]\nk=new\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"app.ini"});
}

TEST(TemporaryRegistry, ANamedWriteThatWaitedInVainSaysWhyAndChangesNothing) {
  RegistryFull full;
  test::TempDir dir;
  dir.write("app.ini", "[S]\nk=old\n");
  test::SystemCallsRestored restored;
  watch_calls(true);
  platform::lock_wait_limit() = 50;
  auto applied = write_new(dir.file("app.ini"));
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), Error::io);
  EXPECT_EQ(applied.message(),
            "cannot replace '" + dir.file("app.ini") + "': too many writes under way");
  EXPECT_EQ(dir.read("app.ini"), "[S]\nk=old\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"app.ini"});
}

}  // namespace
}  // namespace quillbox
