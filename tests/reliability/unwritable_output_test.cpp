// Output that cannot be written: read and read_section into a full device or
// a closed standard output report it on standard error and end with 0 (never
// 1, so that a script does not take an empty capture for a found value); a
// reader that closes the pipe early ends the program by SIGPIPE, and no
// profile is touched. Closed standard streams never leak into a profile.
#include <gtest/gtest.h>
#include <signal.h>

#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

struct OutputCase {
  std::string label;
  std::vector<std::string> words;  // after the command word comes the profile
};

const std::vector<OutputCase>& printing_commands() {
  static const std::vector<OutputCase> cases = {
      {"read", {"read", "@", "Colors", "a"}},
      {"read_missing_key", {"read", "@", "Colors", "nothing"}},
      {"read_section", {"read_section", "@", "Colors"}},
      {"read_with_two_operands", {"read", "@", "Paths"}},
  };
  return cases;
}

std::vector<std::string> with_profile(std::vector<std::string> words, const std::string& path) {
  for (std::string& word : words) {
    if (word == "@") word = path;
  }
  return words;
}

TEST(UnwritableOutput, FullOrClosedStandardOutputGivesZeroAndAMessage) {
  for (OutputTarget target : {OutputTarget::full, OutputTarget::closed}) {
    for (const OutputCase& c : printing_commands()) {
      TempDir dir;
      place_fixtures(dir.path());
      const Snapshot before = snapshot(dir.path());
      Outcome got = launch(
          {.args = with_profile(c.words, dir.file(std::string(kProfileName))), .out = target});
      EXPECT_EQ(got.status, 0) << c.label;
      EXPECT_NE(got.err, "") << c.label << ": no message on standard error";
      EXPECT_EQ(snapshot(dir.path()), before) << c.label;
    }
  }
}

TEST(UnwritableOutput, PipeClosedEarlyEndsBySigpipeAndTouchesNothing) {
  TempDir dir;
  std::string big = "[S]\n";
  for (int i = 0; i < 40000; ++i) big += "key" + std::to_string(i) + "=some value\n";
  big += "long=" + std::string(4 << 20, 'x') + "\n";
  write_file(dir.file("big.ini"), big);
  const Snapshot before = snapshot(dir.path());
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"read_section", dir.file("big.ini"), "S"},
        std::vector<std::string>{"read", dir.file("big.ini"), "S", "long"}}) {
    Outcome got = launch({.args = words, .out = OutputTarget::closed_early});
    EXPECT_EQ(got.signal, SIGPIPE) << words[0] << " status " << got.status << " " << got.err;
    EXPECT_EQ(snapshot(dir.path()), before) << words[0];
  }
}

TEST(UnwritableOutput, ClosedStandardStreamsNeverLeakIntoAProfile) {
  TempDir dir;
  place_fixtures(dir.path());
  const std::string profile = dir.file(std::string(kProfileName));
  Outcome written = launch({.args = {"write", profile, "Colors", "a", "changed"},
                            .out = OutputTarget::closed,
                            .err = OutputTarget::closed});
  EXPECT_EQ(written.status, 1);
  Outcome expected_run = launch({.args = {"read", profile, "Colors", "a"}});
  EXPECT_EQ(expected_run.out, "changed\n");
  const Snapshot after_write = snapshot(dir.path());
  // A message that has nowhere to go, while a profile is open for writing.
  Outcome no_value = launch({.args = {"write", profile, "Colors", "a", "-"},
                             .out = OutputTarget::closed,
                             .err = OutputTarget::closed});
  EXPECT_EQ(no_value.status, 4);
  Outcome unknown = launch({.args = {"nonsense", profile}, .err = OutputTarget::full});
  EXPECT_EQ(unknown.status, 3);
  EXPECT_EQ(snapshot(dir.path()), after_write);
}

}  // namespace
}  // namespace quillbox::test
