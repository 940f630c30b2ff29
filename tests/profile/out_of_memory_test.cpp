// Long rows of list edits of one key cost memory in proportion to the edits,
// and memory that runs out never escapes the engine: it becomes an error
// result, with the profile as it was and no temporary file left. Each case
// runs in a child process whose address space is capped a little above what
// it already uses (not under the sanitizer, whose shadow memory no cap fits).
#include <gtest/gtest.h>
#include <quillbox/profile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <quillbox/quillbox.hpp>
#include <string>

#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::TempDir;

constexpr std::size_t kMiB = 1 << 20;

std::size_t address_space_in_use() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs body in a child whose address space may grow by `room` bytes; true
// when body returned true there (and nothing escaped it).
bool in_capped_child(std::size_t room, const std::function<bool()>& body) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = address_space_in_use() + room;
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(3);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string element(std::size_t i) {
  char text[16];
  std::snprintf(text, sizeof text, "e%06zu", i);
  return text;
}

TEST(ListRun, HundredThousandAddsOfOneKeyStayWithinTheirMemory) {
  if (test::kSanitized) GTEST_SKIP() << "no address-space cap under the sanitizer";
  TempDir dir;
  dir.write("app.ini", "[Paths]\nOther=1\n");
  constexpr std::size_t kAdds = 100000;
  Edits edits;
  std::string joined;
  for (std::size_t i = 0; i < kAdds; ++i) {
    edits.add_to_list("Paths", "Plugins", element(i));
    if (i > 0) joined += ',';
    joined += element(i);
  }
  const std::string file = dir.file("app.ini");
  // The old store of a whole key line per edit needed some 60 GB here.
  EXPECT_TRUE(in_capped_child(64 * kMiB, [&] {
    Result<Applied> applied = quillbox::apply(file, edits);
    if (!applied) return false;
    for (std::size_t i = 0; i < kAdds; ++i) {
      if (applied->results[i] != static_cast<std::int16_t>(std::min<std::size_t>(i + 1, 32767))) {
        return false;
      }
    }
    return true;
  }));
  EXPECT_TRUE(dir.read("app.ini") == "[Paths]\nOther=1\nPlugins=" + joined + "\n");
}

// A batch far larger than the cap: the batch itself is made before it.
Edits many_writes() {
  Edits edits;
  for (std::size_t k = 0; k < 500000; ++k) edits.write("S", element(k), "v");
  return edits;
}

TEST(OutOfMemory, ApplyGivesAnErrorAndChangesNothing) {
  if (test::kSanitized) GTEST_SKIP() << "no address-space cap under the sanitizer";
  TempDir dir;
  const std::string old = "[S]\na=1\n";
  dir.write("app.ini", old);
  const Edits edits = many_writes();
  // An existing profile, and one that the batch would create.
  const std::string files[] = {dir.file("app.ini"), dir.file("new.ini")};
  for (const std::string& file : files) {
    EXPECT_TRUE(in_capped_child(16 * kMiB, [&] {
      Result<Applied> applied = quillbox::apply(file, edits);
      return !applied && applied.error() == Error::out_of_memory;
    })) << file;
  }
  EXPECT_TRUE(dir.read("app.ini") == old);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"app.ini"}));
}

TEST(OutOfMemory, ReadsAndMergesGiveAnErrorAndChangeNothing) {
  if (test::kSanitized) GTEST_SKIP() << "no address-space cap under the sanitizer";
  TempDir dir;
  std::string source = "[S]\n";
  for (int k = 0; k < 2000000; ++k) source.append("k").append(std::to_string(k)).append("=v\n");
  dir.write("source.ini", source);
  const std::string old = "[S]\na=1\n";
  dir.write("app.ini", old);
  const std::string from = dir.file("source.ini"), into = dir.file("app.ini");
  EXPECT_TRUE(in_capped_child(8 * kMiB, [&] {
    Result<Profile> loaded = Profile::load(from);
    return !loaded && loaded.error() == Error::out_of_memory;
  })) << "Profile::load";
  EXPECT_TRUE(in_capped_child(8 * kMiB, [&] {
    errno = 0;
    return merge_profiles(into.c_str(), from.c_str()) == 0 && errno == ENOMEM;
  })) << "merge_profiles";
  EXPECT_TRUE(dir.read("app.ini") == old);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"app.ini", "source.ini"}));
}

}  // namespace
}  // namespace quillbox
