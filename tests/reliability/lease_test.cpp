// Profiles under a lease (fcntl F_SETLEASE, as a file server holds one for
// its clients): an open that conflicts with the lease tells the holder to
// give it up and waits for that, as `cat` and `echo >>` do, so a command
// does what it does on a plain profile once the holder has let go.
#include <gtest/gtest.h>

#include "reliability/profile_files.h"
#include "support/lease_holder.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

struct LeaseCase {
  const char* label;
  LeaseKind kind;
  std::string_view leased;  // "@" the profile, "#" the merge source
  CommandCase command;
};

const std::vector<LeaseCase>& lease_cases() {
  static const std::vector<LeaseCase> cases = {
      {"write against a read lease",
       LeaseKind::read,
       "@",
       {"write", {"write", "@", "Colors", "new", "1"}}},
      {"write against a write lease",
       LeaseKind::write,
       "@",
       {"write", {"write", "@", "Colors", "new", "1"}}},
      {"add_to_list against a read lease",
       LeaseKind::read,
       "@",
       {"add_to_list", {"add_to_list", "@", "Colors", "list", "extra"}}},
      {"merge into a target under a read lease",
       LeaseKind::read,
       "@",
       {"merge", {"merge", "@", "#"}}},
      {"merge from a source under a write lease",
       LeaseKind::write,
       "#",
       {"merge", {"merge", "@", "#"}}},
      {"read against a write lease", LeaseKind::write, "@", {"read", {"read", "@", "Colors", "a"}}},
      {"read_section against a write lease",
       LeaseKind::write,
       "@",
       {"read_section", {"read_section", "@", "Colors"}}},
  };
  return cases;
}

struct PlainRun {
  Outcome outcome;
  Snapshot after;
};

PlainRun run_plain(const CommandCase& command) {
  TempDir dir;
  place_fixtures(dir.path(), &command);
  Outcome got = launch({.args = resolve(command, dir.path())});
  return {got, snapshot(dir.path())};
}

TEST(LeasedProfile, HolderThatGivesUpWhenToldIsWaitedFor) {
  for (const LeaseCase& lease : lease_cases()) {
    const PlainRun plain = run_plain(lease.command);
    ASSERT_EQ(plain.outcome.status, 1) << lease.label << ": the plain run does nothing";
    TempDir dir;
    place_fixtures(dir.path(), &lease.command);
    const std::string leased = resolve({"leased", {lease.leased}}, dir.path()).front();
    LeaseHolder holder(leased, lease.kind, LeaseRelease::when_told);
    if (!holder.refusal().empty()) GTEST_SKIP() << "no leases here (" << holder.refusal() << ")";
    Outcome got = launch({.args = resolve(lease.command, dir.path()), .time_limit_seconds = 30});
    EXPECT_TRUE(holder.finish()) << lease.label << ": the holder was never told";
    EXPECT_EQ(got.status, 1) << lease.label << ": " << got.err;
    EXPECT_EQ(got.out, plain.outcome.out) << lease.label;
    Snapshot after = snapshot(dir.path());
    EXPECT_TRUE(after == plain.after) << lease.label << ":\n"
                                      << describe_difference(plain.after, after);
  }
}

}  // namespace
}  // namespace quillbox::test
