// Every system call that a write command or a merge makes is made to fail in
// turn (the program runs with the fault library preloaded). Whatever fails,
// the directory ends up either exactly as it was, with exit status 0 and
// nothing on standard output, or exactly as a run without the fault leaves it.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <sstream>

#include "reliability/fault_library.h"
#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

constexpr const char* kKinds[] = {
    "open",       "flock",     "read",      "write",  "fsync",    "close",     "rename",
    "unlink",     "fchmod",    "fchown",    "link",   "stat",     "lstat",     "fstat",
    "readlink",   "openat",    "fstatat",   "linkat", "renameat", "renameat2", "unlinkat",
    "flistxattr", "fgetxattr", "fsetxattr", "lseek",  "ioctl",    "fcntl",     "tmpfile"};

// At most this many calls of one kind are made to fail, spread over all of
// them, first and last included.
constexpr long kMostPerKind = 12;

std::map<std::string, long> read_counts(const std::string& path) {
  std::map<std::string, long> counts;
  std::istringstream lines(read_file(path));
  std::string name;
  long count = 0;
  while (lines >> name >> count) counts[name] = count;
  return counts;
}

std::vector<long> chosen_calls(long count) {
  std::vector<long> chosen;
  if (count <= kMostPerKind) {
    for (long n = 1; n <= count; ++n) chosen.push_back(n);
    return chosen;
  }
  for (long i = 0; i < kMostPerKind; ++i) {
    chosen.push_back(1 + i * (count - 1) / (kMostPerKind - 1));
  }
  return chosen;
}

struct Fault {
  std::string kind;
  long nth = 0;
  bool sticky = false;
  int error = EIO;
};

struct CaseRun {
  Outcome outcome;
  Snapshot after;
  std::map<std::string, long> counts;
  std::string log;
};

CaseRun run_case(const CommandCase& command, const std::optional<Fault>& fault) {
  TempDir work;
  TempDir records;
  place_fixtures(work.path(), &command);
  std::vector<std::string> settings = {"QUILLBOX_FAULT_COUNTS=" + records.file("counts"),
                                       "QUILLBOX_FAULT_LOG=" + records.file("log")};
  if (fault) {
    settings.push_back("QUILLBOX_FAULT_CALL=" + fault->kind);
    settings.push_back("QUILLBOX_FAULT_NTH=" + std::to_string(fault->nth));
    settings.push_back("QUILLBOX_FAULT_ERRNO=" + std::to_string(fault->error));
    if (fault->sticky) settings.push_back("QUILLBOX_FAULT_STICKY=1");
  }
  Launch launch_run{.args = resolve(command, work.path()),
                    .environment = preload_fault_library(settings),
                    .time_limit_seconds = 30};
  CaseRun run;
  run.outcome = launch(launch_run);
  run.after = snapshot(work.path());
  run.counts = read_counts(records.file("counts"));
  run.log = read_file(records.file("log"));
  return run;
}

// The snapshot without the file that the failed unlink named, if any.
Snapshot without_failed_unlink(Snapshot entries, const Fault& fault, const std::string& log) {
  if (fault.kind != "unlink") return entries;
  std::string::size_type slash = log.rfind('/');
  if (slash == std::string::npos) return entries;
  std::string name = log.substr(slash + 1);
  while (!name.empty() && name.back() == '\n') name.pop_back();
  std::erase_if(entries, [&](const auto& entry) { return entry.first == name; });
  return entries;
}

Snapshot fixtures_snapshot(const CommandCase& command) {
  TempDir work;
  place_fixtures(work.path(), &command);
  return snapshot(work.path());
}

// One fault for each chosen call of every kind that the clean run made, and
// lasting faults of the calls that write.
std::vector<Fault> faults_for(const std::map<std::string, long>& counts) {
  std::vector<Fault> faults;
  for (const char* kind : kKinds) {
    auto found = counts.find(kind);
    if (found == counts.end()) continue;
    for (long nth : chosen_calls(found->second)) {
      faults.push_back({kind, nth, false, kind == std::string("write") ? ENOSPC : EIO});
    }
  }
  for (const char* kind : {"write", "fsync", "close"}) {
    auto found = counts.find(kind);
    if (found == counts.end()) continue;
    for (long nth : chosen_calls(found->second)) {
      faults.push_back({kind, nth, true, kind == std::string("write") ? ENOSPC : EIO});
    }
  }
  return faults;
}

class FaultInjection : public ::testing::TestWithParam<CommandCase> {};

TEST_P(FaultInjection, EveryCallFailingLeavesOldOrNewContents) {
  const CommandCase& command = GetParam();
  const Snapshot before = fixtures_snapshot(command);
  const CaseRun clean = run_case(command, std::nullopt);
  ASSERT_EQ(clean.outcome.signal, 0) << clean.outcome.err;
  ASSERT_FALSE(clean.counts.empty()) << "the fault library was not loaded";
  ASSERT_TRUE(clean.after != before) << "the command changed nothing; the case tests nothing";

  std::vector<Fault> faults = faults_for(clean.counts);

  int refused = 0, completed = 0;
  for (const Fault& fault : faults) {
    CaseRun run = run_case(command, fault);
    const Outcome& got = run.outcome;
    // A file whose removal was the call that failed cannot be expected gone.
    Snapshot after = without_failed_unlink(run.after, fault, run.log);
    bool unchanged = after == before && got.status == 0 && got.out.empty();
    bool done =
        after == clean.after && got.status == clean.outcome.status && got.out == clean.outcome.out;
    refused += unchanged;
    completed += done;
    EXPECT_TRUE(unchanged || done)
        << command.label << ": " << fault.kind << " call " << fault.nth
        << (fault.sticky ? " and later" : "") << " failed (" << run.log << ")\n"
        << "status " << got.status << " signal " << got.signal << ", stdout ["
        << got.out.substr(0, 200) << "], stderr [" << got.err << "]\n"
        << "against the old contents:\n"
        << describe_difference(before, run.after) << "against the new contents:\n"
        << describe_difference(clean.after, run.after);
  }
  std::printf("%s: %zu faults injected, %d refused with nothing changed, %d completed\n",
              std::string(command.label).c_str(), faults.size(), refused, completed);
  RecordProperty("faults", static_cast<int>(faults.size()));
}

std::string case_name(const ::testing::TestParamInfo<CommandCase>& test) {
  return std::string(test.param.label);
}

// The commands that only read: a failed call never changes a file, and never
// gives a found value that was not found in full.
const std::vector<CommandCase>& read_commands() {
  static const std::vector<CommandCase> commands = {
      {"read", {"read", "@", "Colors", "a"}},
      {"read_section", {"read_section", "@", "Colors"}},
      {"read_list", {"read", "@", "Colors", "list"}},
      {"read_large", {"read", "%", "s1", "k19999"}},
      {"read_section_large", {"read_section", "%", "s0"}},
  };
  return commands;
}

class FaultInjectionWhileReading : public ::testing::TestWithParam<CommandCase> {};

TEST_P(FaultInjectionWhileReading, EveryCallFailingChangesNothingAndShowsNoWrongValue) {
  const CommandCase& command = GetParam();
  const Snapshot before = fixtures_snapshot(command);
  const CaseRun clean = run_case(command, std::nullopt);
  ASSERT_EQ(clean.outcome.status, 1) << clean.outcome.err;
  std::vector<Fault> faults = faults_for(clean.counts);
  int failed = 0;
  for (const Fault& fault : faults) {
    CaseRun run = run_case(command, fault);
    const Outcome& got = run.outcome;
    bool same = got.status == 1 && got.out == clean.outcome.out;
    // A dump streams its lines: a failure may come after some whole lines,
    // but then the status says that the section was not printed.
    bool whole_lines = got.out.empty() || got.out.back() == '\n';
    bool nothing = got.status == 0 &&
                   (got.out == "\n" || (whole_lines && clean.outcome.out.starts_with(got.out)));
    failed += nothing;
    EXPECT_TRUE(same || nothing) << command.label << ": " << fault.kind << " call " << fault.nth
                                 << " failed (" << run.log << "): status " << got.status << ", "
                                 << got.out.size() << " bytes on stdout, stderr [" << got.err
                                 << "]";
    EXPECT_EQ(run.after, before) << command.label;
  }
  std::printf("%s: %zu faults injected, %d ended with 0 and no value, the rest as without them\n",
              std::string(command.label).c_str(), faults.size(), failed);
}

INSTANTIATE_TEST_SUITE_P(ReadCommands, FaultInjectionWhileReading,
                         ::testing::ValuesIn(read_commands()), case_name);

INSTANTIATE_TEST_SUITE_P(WriteCommands, FaultInjection, ::testing::ValuesIn(write_commands()),
                         case_name);

}  // namespace
}  // namespace quillbox::test
