// The clean-up pass over a profile in which every section is followed by a
// comment line and an empty line, from a file to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <quillbox/profile.h>
#include <unistd.h>

#include <cstdint>

#include "profile/engine.h"
#include "sample_profile.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox::bench {
namespace {

void clean_up(benchmark::State& state) {
  TemporaryProfile profile(make_profile(static_cast<int>(state.range(0)), true));
  int input = open(profile.path(), O_RDONLY);
  int output = open("/dev/null", O_WRONLY);
  if (!profile.ok() || input < 0 || output < 0) {
    state.SkipWithError("cannot open the files");
  } else {
    for (auto _ : state) {
      lseek(input, 0, SEEK_SET);
      LineReader reader(input);
      LineWriter writer(output);
      std::int16_t result = copy_without_comments(reader, writer);
      if (!writer.flush()) {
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
BENCHMARK(clean_up)->Arg(20)->Arg(2000);

}  // namespace
}  // namespace quillbox::bench
