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

#include "support/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

bool applied(const std::filesystem::path& file, std::string_view key) {
  Edits edits;
  edits.write("S", key, "v");
  return quillbox::apply(file, edits).has_value();
}

TEST(ThreadedApply, WritersOfOneProfileLoseNothing) {
  constexpr int kThreads = 16;
  constexpr int kWritesEach = 50;
  TempDir dir;
  dir.write("p.ini", "[S]\nseed=1\n");
  std::atomic<int> failed{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kWritesEach; ++i) {
        if (!applied(dir.file("p.ini"), numbered('t', t, 'k', i))) ++failed;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failed, 0);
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

TEST(ThreadedApply, FilesOtherThreadsCreateMeanwhileKeepTheUmasksMode) {
  constexpr int kProfiles = 400;
  TempDir profiles;
  TempDir others;
  UmaskSet mask(022);
  std::atomic<bool> done{false};
  std::thread creator([&] {
    for (int i = 0; i < kProfiles; ++i) applied(profiles.file(numbered('p', 0, '-', i)), "k");
    done = true;
  });
  int made = 0;
  while (!done) {
    std::string name = others.file(numbered('f', 0, '-', made++));
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
  }
  creator.join();
  std::vector<std::string> wrong = not_of_mode(others, 0644);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << made
                             << " files made beside the creations are not 0644";
  EXPECT_TRUE(not_of_mode(profiles, 0644).empty());
}

#endif

}  // namespace
}  // namespace quillbox
