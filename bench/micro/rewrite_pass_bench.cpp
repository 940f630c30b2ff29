// The writer's hot path: one rewrite pass over a whole profile, from a file
// to /dev/null, so that the figures leave the disk out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <quillbox/verbs.hpp>
#include <string>

#include "profile/write/rewrite_pass.h"
#include "sample_profile.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox::bench {
namespace {

// Runs the pass for a write of key in section `section_index` of a profile
// of state.range(0) sections.
void rewrite(benchmark::State& state, int section_index, const char* key) {
  const int sections = static_cast<int>(state.range(0));
  TemporaryProfile profile(make_profile(sections, false));
  int input = open(profile.path(), O_RDONLY);
  int output = open("/dev/null", O_WRONLY);
  if (!profile.ok() || input < 0 || output < 0) {
    state.SkipWithError("cannot open the files");
  } else {
    const std::string section = section_name(section_index < 0 ? sections - 1 : section_index);
    for (auto _ : state) {
      lseek(input, 0, SEEK_SET);
      LineReader reader(input);
      LineWriter writer(output);
      std::int16_t result =
          run_rewrite_pass(reader, writer, {Verb::write, section, key, "new-value", {}});
      if (!writer.flush() || result == 0) {
        state.SkipWithError("the pass failed");
        break;
      }
      benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(profile.size()));
  }
  if (input >= 0) close(input);
  if (output >= 0) close(output);
}

// Changes a key in the middle section; the rest is copied unchanged.
void rewrite_key_in_middle_section(benchmark::State& state) {
  rewrite(state, static_cast<int>(state.range(0)) / 2, "k25");
}
BENCHMARK(rewrite_key_in_middle_section)->Arg(20)->Arg(2000);

// Adds a key to the last section: every line is looked at.
void add_key_to_last_section(benchmark::State& state) {
  rewrite(state, -1, "new_key");
}
BENCHMARK(add_key_to_last_section)->Arg(2000);

}  // namespace
}  // namespace quillbox::bench
