// The C++ interface called from several threads at once, on one profile and
// on many: batches, clean-ups, loads, streamed reads and failures
// side by side. Every write lands, every read sees a whole profile, and
// nothing is shared between the calls but the files (a ThreadSanitizer
// build of these tests runs in CI).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <quillbox/quillbox.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace quillbox {
namespace {

using test::TempDir;

constexpr int kThreads = 8;
constexpr int kRounds = 25;

std::string key_of(int thread, int round) {
  return std::string("t").append(std::to_string(thread)).append("k").append(std::to_string(round));
}

TEST(ApiThreads, EveryCallOfEveryThreadDoesWhatItDoesAlone) {
  TempDir dir;
  dir.write("shared.ini", "[S]\nseed=1\n");
  const FileName shared = FileName::from_utf8(dir.file("shared.ini"));
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string number = std::to_string(t);
      const FileName own =
          FileName::from_utf8(dir.file(std::string("own").append(number) + ".ini"));
      for (int r = 0; r < kRounds; ++r) {
        Edits edits;
        edits.write("S", key_of(t, r), "v").add_to_list("L", "all", key_of(t, r));
        if (!apply(shared, edits)) ++faults;
        const Result<Applied> single = apply(own, Edits().write("S", key_of(t, r), "v"));
        if (!single || single->results != std::vector<std::int16_t>{1}) ++faults;
        const Result<Applied> cleaned = clean_up(own);
        if (!cleaned || cleaned->written) ++faults;  // nothing to drop
        // A read sees the profile whole: the seed is always there.
        const Result<std::optional<std::string>> seed = value(shared, "S", "seed");
        if (!seed || *seed != "1") ++faults;
        const Result<Profile> loaded = Profile::load(own);
        if (!loaded || loaded->value("S", key_of(t, r)) != "v") ++faults;
        // A failure builds its own message.
        const Result<Profile> missing =
            Profile::load(FileName::from_utf8(dir.file(std::string("none").append(number))));
        if (missing || missing.error() != Error::missing) ++faults;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(faults, 0);
  const Result<Profile> profile = Profile::load(shared);
  ASSERT_TRUE(profile);
  for (int t = 0; t < kThreads; ++t) {
    for (int r = 0; r < kRounds; ++r) {
      EXPECT_EQ(profile->value("S", key_of(t, r)), "v") << key_of(t, r);
    }
  }
  const std::string list = std::string(profile->value("L", "all").value_or(""));
  EXPECT_EQ(std::count(list.begin(), list.end(), ','), kThreads * kRounds - 1);
}

}  // namespace
}  // namespace quillbox
