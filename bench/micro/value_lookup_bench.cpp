// The reader's hot path: finding one value, here in the profile's last
// section so that every line before it is looked at.
#include <benchmark/benchmark.h>
#include <quillbox/profile.h>

#include <cstdint>
#include <optional>
#include <quillbox/reading.hpp>
#include <string>
#include <vector>

#include "sample_profile.h"

namespace quillbox::bench {
namespace {

constexpr std::int16_t kValueSize = 8192;

void read_value_in_last_section(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  TemporaryProfile profile(make_profile(sections, false));
  if (!profile.ok()) return state.SkipWithError("cannot write the profile");
  const std::string section = section_name(sections - 1);
  std::vector<char> value(kValueSize);
  for (auto _ : state) {
    std::int16_t length =
        read_profile_string(section.c_str(), "k25", "", value.data(), kValueSize, profile.path());
    if (length == 0) return state.SkipWithError("the key was not found");
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(profile.size()));
}
BENCHMARK(read_value_in_last_section)->Arg(20)->Arg(2000);

// The whole value, streamed from the file by the C++ interface.
void find_whole_value_in_last_section(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  TemporaryProfile profile(make_profile(sections, false));
  if (!profile.ok()) return state.SkipWithError("cannot write the profile");
  const std::string section = section_name(sections - 1);
  for (auto _ : state) {
    Result<std::optional<std::string>> found = quillbox::value(profile.path(), section, "k25");
    if (!found || !*found) return state.SkipWithError("the key was not found");
    benchmark::DoNotOptimize((*found)->data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(profile.size()));
}
BENCHMARK(find_whole_value_in_last_section)->Arg(2000);

}  // namespace
}  // namespace quillbox::bench
