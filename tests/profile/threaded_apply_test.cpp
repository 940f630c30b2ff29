// apply() from many threads of one process: the engine changes nothing that
// the whole process shares (the umask above all), so that new profiles and
// the files that other threads create meanwhile get the umask's mode, and
// writers of one profile are serialised like processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <quillbox/edits.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fault_injection.h"
#include "platform/posix/system_calls.h"
#endif

namespace quillbox {
namespace {

using test::TempDir;

// "t3k7" and the like, built up piece by piece (GCC 12 takes "t" +
// std::to_string(n) for an overlapping copy).
std::string numbered(char first, int a, char second, int b) {
  std::string name(1, first);
  name += std::to_string(a);
  name += second;
  name += std::to_string(b);
  return name;
}

Result<Applied> apply_write(const std::filesystem::path& file, std::string_view key) {
  Edits edits;
  edits.write("S", key, "v");
  return quillbox::apply(file, edits);
}

// The bound of the lock wait while alive.
class LockWaitSet {
 public:
  explicit LockWaitSet(int milliseconds) : before_(platform::lock_wait_limit()) {
    platform::lock_wait_limit() = milliseconds;
  }
  ~LockWaitSet() { platform::lock_wait_limit() = before_; }
  LockWaitSet(const LockWaitSet&) = delete;
  LockWaitSet& operator=(const LockWaitSet&) = delete;

 private:
  int before_;
};

TEST(ThreadedApply, WritersOfOneProfileLoseNothing) {
  constexpr int kThreads = 16;
  constexpr int kWritesEach = 50;
  // Whether a writer gives up in time is another test's matter: a slow
  // build (sanitizers, a loaded machine) may keep one waiting for longer
  // than the usual 10 s.
  LockWaitSet wait(120000);
  TempDir dir;
  dir.write("p.ini", "[S]\nseed=1\n");
  std::atomic<int> failed{0};
  std::atomic<int> last_error{-1};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kWritesEach; ++i) {
        Result<Applied> result = apply_write(dir.file("p.ini"), numbered('t', t, 'k', i));
        if (result) continue;
        ++failed;
        last_error = static_cast<int>(result.error());
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failed, 0) << "the last with error " << last_error;
  const std::string contents = dir.read("p.ini");
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kWritesEach; ++i) {
      std::string line = numbered('t', t, 'k', i) + "=v";
      EXPECT_NE(contents.find(line), std::string::npos) << line << " was lost";
    }
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ini"});
}

#ifndef _WIN32

bool applied(const std::filesystem::path& file, std::string_view key) {
  return apply_write(file, key).has_value();
}

// The umask of the process while alive.
class UmaskSet {
 public:
  explicit UmaskSet(mode_t mask) : before_(::umask(mask)) {}
  ~UmaskSet() { ::umask(before_); }
  UmaskSet(const UmaskSet&) = delete;
  UmaskSet& operator=(const UmaskSet&) = delete;

 private:
  mode_t before_;
};

mode_t current_umask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The names of the directory's files whose permission bits are not `mode`.
std::vector<std::string> not_of_mode(const TempDir& dir, mode_t mode) {
  std::vector<std::string> others;
  for (const std::string& name : dir.entries()) {
    struct stat status {};
    if (::stat(dir.file(name).c_str(), &status) != 0 || (status.st_mode & 07777) != mode) {
      others.push_back(name);
    }
  }
  return others;
}

TEST(ThreadedApply, NewProfilesGetTheUmasksModeAndTheUmaskStays) {
  constexpr int kThreads = 8;
  constexpr int kProfilesEach = 200;
  TempDir dir;
  UmaskSet mask(022);
  std::atomic<int> failed{0};
  std::vector<std::thread> creators;
  for (int t = 0; t < kThreads; ++t) {
    creators.emplace_back([&, t] {
      for (int i = 0; i < kProfilesEach; ++i) {
        if (!applied(dir.file(numbered('t', t, 'p', i)), "k")) ++failed;
      }
    });
  }
  for (std::thread& creator : creators) creator.join();
  EXPECT_EQ(current_umask(), 022u) << "the engine changed the process's umask";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(dir.entries().size(), static_cast<std::size_t>(kThreads * kProfilesEach));
  std::vector<std::string> others = not_of_mode(dir, 0644);
  EXPECT_TRUE(others.empty()) << others.size() << " profiles are not 0644, " << others.front()
                              << " among them";
}

// Makes, looks at and removes one file after another until `stop`.
struct Made {
  long files = 0;
  long not_0644 = 0;
};

Made make_files_until(const std::string& name, const std::atomic<bool>& stop) {
  Made made;
  while (!stop) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) continue;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || (status.st_mode & 07777) != 0644) ++made.not_0644;
    ::close(fd);
    ::unlink(name.c_str());
    ++made.files;
  }
  return made;
}

int flush_nothing(int) {
  return 0;
}

TEST(ThreadedApply, FilesOtherThreadsCreateMeanwhileKeepTheUmasksMode) {
  // One thread creates profiles, with flushing left out so that they come
  // fast; others make files all the while, so that a moment with another
  // umask would hardly go unseen.
  constexpr int kProfiles = 5000;
  constexpr int kMakers = 4;
  TempDir profiles;
  TempDir others;
  UmaskSet mask(022);
  test::SystemCallsRestored restored;
  platform::calls().fsync = flush_nothing;
  std::atomic<bool> done{false};
  std::vector<Made> made(kMakers);
  std::vector<std::thread> makers;
  for (int m = 0; m < kMakers; ++m) {
    makers.emplace_back(
        [&, m] { made[m] = make_files_until(others.file(numbered('f', m, '-', 0)), done); });
  }
  for (int i = 0; i < kProfiles; ++i) applied(profiles.file(numbered('p', 0, '-', i)), "k");
  done = true;
  for (std::thread& maker : makers) maker.join();
  Made all;
  for (const Made& one : made) {
    all.files += one.files;
    all.not_0644 += one.not_0644;
  }
  EXPECT_EQ(all.not_0644, 0) << "of " << all.files << " files made beside the creations";
  EXPECT_EQ(current_umask(), 022u);
  EXPECT_EQ(profiles.entries().size(), static_cast<std::size_t>(kProfiles));
  EXPECT_TRUE(not_of_mode(profiles, 0644).empty());
}

#endif

}  // namespace
}  // namespace quillbox
