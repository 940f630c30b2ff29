// The program and the signals that would end it during a write: every
// signal that ends a process by default and comes from outside it removes
// the temporary file first and then ends the program as it would have, with
// O_TMPFILE and without it; SIGXFSZ is ignored during a write, and a
// file-size limit (ulimit -f) fails every write command like any other
// error (status 0, nothing changed, nothing left) while `read` and
// `read_section` still end by SIGXFSZ; a signal that was ignored when the
// program started (nohup, a background job) stays ignored and the write
// goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "reliability/fault_library.h"
#include "reliability/profile_files.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {
namespace {

void pause_seconds(double seconds) {
  timespec pause{
      static_cast<time_t>(seconds),
      static_cast<long>((seconds - static_cast<double>(static_cast<time_t>(seconds))) * 1e9)};
  nanosleep(&pause, nullptr);
}

double seconds_now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The temporary file as the file system offers it (unnamed, where it can
// be), and a named one, as where unnamed files are refused (sshfs, bindfs).
struct Way {
  std::string label;
  std::vector<std::string> environment;
};

Way any_temporary_file() {
  return {"any temporary file", {}};
}

Way named_temporary_file() {
  return {"named temporary file",
          preload_fault_library({"QUILLBOX_FAULT_CALL=tmpfile:" + std::to_string(EOPNOTSUPP),
                                 "QUILLBOX_FAULT_NTH=1", "QUILLBOX_FAULT_STICKY=1"})};
}

// When a signal comes, as a share of the faster of two timed writes: no
// later than half of it, so that it comes in time even when a write runs
// twice as fast (other tests write at the same time).
constexpr double kEarliest = 0.05;
constexpr double kLatest = 0.5;

// A write into a profile of about 63 MB, long enough to be interrupted.
class LongWrite {
 public:
  LongWrite()
      : profile_(dir_.file("big.ini")),
        old_text_(generated_profile(1000, 500, 120)),
        args_{"write", profile_, "s500", "k250", "changed"} {}

  // Runs the write to its end in `way` twice, keeps what it wrote and
  // returns how long the faster run took.
  double timed(const Way& way) {
    double fastest = 0;
    for (int run = 0; run < 2; ++run) {
      write_file(profile_, old_text_);
      const double started = seconds_now();
      Outcome got =
          launch({.args = args_, .environment = way.environment, .time_limit_seconds = 120});
      const double duration = seconds_now() - started;
      EXPECT_EQ(got.status, 1) << got.err;
      fastest = run == 0 ? duration : std::min(fastest, duration);
    }
    new_text_ = read_file(profile_);
    EXPECT_NE(new_text_, old_text_);
    return fastest;
  }

  // Starts the write on the old contents and sends it `signal_number`
  // `delay` seconds after its start, but not before its temporary file
  // exists.
  Outcome signalled(const Launch& how, int signal_number, double delay) {
    write_file(profile_, old_text_);
    Launch run = how;
    run.args = args_;
    const double started = seconds_now();
    pid_t pid = start(run);
    wait_for_temporary_file(pid);
    pause_seconds(std::max(0.0, started + delay - seconds_now()));
    kill(pid, signal_number);
    return finish(pid, 120);
  }

  const TempDir& dir() const { return dir_; }
  bool only_the_profile_is_left() const {
    return list_directory(dir_.path()) == std::vector<std::string>{"big.ini"};
  }
  std::string contents() const { return read_file(profile_); }
  const std::string& old_text() const { return old_text_; }
  const std::string& new_text() const { return new_text_; }

 private:
  // Until one of the process's descriptors is open on a temporary file in
  // the directory (unnamed, "#" and a number, or ".quillbox-"), or the
  // process has ended; at most 10 s.
  void wait_for_temporary_file(pid_t pid) const {
    const std::string descriptors = "/proc/" + std::to_string(pid) + "/fd";
    const std::string unnamed = dir_.path() + "/#", named = dir_.path() + "/.quillbox-";
    for (const double give_up = seconds_now() + 10; seconds_now() < give_up;) {
      siginfo_t ended{};
      if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          ended.si_pid == pid) {
        return;
      }
      for (const std::string& fd : list_directory(descriptors)) {
        char target[4096];
        ssize_t got = readlink((descriptors + "/" + fd).c_str(), target, sizeof target);
        const std::string path(target, got > 0 ? static_cast<std::size_t>(got) : 0);
        if (path.starts_with(unnamed) || path.starts_with(named)) return;
      }
      pause_seconds(0.0005);
    }
    ADD_FAILURE() << "the write made no temporary file within 10 s";
  }

  TempDir dir_;
  std::string profile_;
  std::string old_text_;
  std::string new_text_;
  std::vector<std::string> args_;
};

enum class DuringAWrite { ends_it, is_ignored };

struct SignalCase {
  const char* name;
  int number;
  DuringAWrite effect;
};

void PrintTo(const SignalCase& signal_case, std::ostream* out) {
  *out << "SIG" << signal_case.name;
}

std::vector<SignalCase> signal_cases() {
  const DuringAWrite ends = DuringAWrite::ends_it;
  return {
      {"TERM", SIGTERM, ends},     {"HUP", SIGHUP, ends},
      {"INT", SIGINT, ends},       {"PIPE", SIGPIPE, ends},
      {"QUIT", SIGQUIT, ends},     {"USR1", SIGUSR1, ends},
      {"USR2", SIGUSR2, ends},     {"ALRM", SIGALRM, ends},
      {"VTALRM", SIGVTALRM, ends}, {"PROF", SIGPROF, ends},
      {"XCPU", SIGXCPU, ends},     {"POLL", SIGPOLL, ends},
      {"PWR", SIGPWR, ends},       {"RTMIN", SIGRTMIN, ends},
      {"RTMAX", SIGRTMAX, ends},   {"XFSZ", SIGXFSZ, DuringAWrite::is_ignored},
  };
}

class ASignalDuringAWrite : public testing::TestWithParam<SignalCase> {};

TEST_P(ASignalDuringAWrite, LeavesNoTemporaryFile) {
  constexpr int kRunsEach = 6;
  const SignalCase& signal_case = GetParam();
  const bool ends = signal_case.effect == DuringAWrite::ends_it;
  LongWrite write;
  std::mt19937 random(1223 + static_cast<unsigned>(signal_case.number));
  for (const Way& way : {any_temporary_file(), named_temporary_file()}) {
    SCOPED_TRACE(way.label);
    const double duration = write.timed(way);
    std::uniform_real_distribution<double> moment(kEarliest * duration, kLatest * duration);
    int interrupted = 0;
    for (int i = 0; i < kRunsEach; ++i) {
      Outcome got =
          write.signalled({.environment = way.environment}, signal_case.number, moment(random));
      interrupted += got.status != 1;
      if (ends) {
        EXPECT_TRUE(got.status == 1 || got.signal == signal_case.number)
            << "run " << i << ": status " << got.status << ", signal " << got.signal;
      } else {
        EXPECT_EQ(got.status, 1) << "run " << i << ": signal " << got.signal;
      }
      EXPECT_TRUE(write.only_the_profile_is_left())
          << "left behind by run " << i << ": "
          << testing::PrintToString(list_directory(write.dir().path()));
      const std::string now = write.contents();
      EXPECT_TRUE(now == write.new_text() || (ends && now == write.old_text()))
          << "run " << i << ": the profile holds " << now.size() << " bytes";
    }
    if (ends) {
      EXPECT_GT(interrupted, 0) << "no signal arrived while the write ran";
    }
    std::printf("%s, SIG%s: %d of %d writes ended by the signal\n", way.label.c_str(),
                signal_case.name, interrupted, kRunsEach);
  }
}

// Each case by its name: ASignalDuringAWrite.LeavesNoTemporaryFile/TERM.
std::string case_name(const testing::TestParamInfo<SignalCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, ASignalDuringAWrite, testing::ValuesIn(signal_cases()),
                         case_name);

TEST(ASignalIgnoredAtStart, StaysIgnoredAndTheWriteGoesOn) {
  constexpr int kRunsEach = 3;
  // nohup ignores SIGHUP; a shell without job control starts background
  // jobs with SIGINT and SIGQUIT ignored.
  const SignalCase cases[] = {
      {"HUP", SIGHUP}, {"INT", SIGINT}, {"QUIT", SIGQUIT}, {"TERM", SIGTERM}};
  LongWrite write;
  const Way way = named_temporary_file();
  const double duration = write.timed(way);
  std::mt19937 random(20251226);
  std::uniform_real_distribution<double> moment(kEarliest * duration, kLatest * duration);
  for (const SignalCase& signal_case : cases) {
    SCOPED_TRACE(std::string("SIG") + signal_case.name);
    for (int i = 0; i < kRunsEach; ++i) {
      Outcome got =
          write.signalled({.environment = way.environment, .ignored_signals = {signal_case.number}},
                          signal_case.number, moment(random));
      EXPECT_EQ(got.status, 1) << "run " << i << ": signal " << got.signal;
      EXPECT_TRUE(write.contents() == write.new_text()) << "run " << i;
      EXPECT_TRUE(write.only_the_profile_is_left()) << "run " << i;
    }
  }
}

TEST(AFileSizeLimit, FailsEveryWriteCommandAndLeavesNothing) {
  for (const Way& way : {any_temporary_file(), named_temporary_file()}) {
    for (const CommandCase& command : write_commands()) {
      SCOPED_TRACE(way.label + ", " + std::string(command.label));
      TempDir dir;
      place_fixtures(dir.path(), &command);
      const Snapshot before = snapshot(dir.path());
      // Smaller than anything a command writes.
      Outcome got = launch({.args = resolve(command, dir.path()),
                            .environment = way.environment,
                            .time_limit_seconds = 30,
                            .file_size_limit_bytes = 1});
      EXPECT_EQ(got.signal, 0) << strsignal(got.signal);
      EXPECT_EQ(got.status, 0) << got.err;
      EXPECT_EQ(got.out, "");
      EXPECT_TRUE(snapshot(dir.path()) == before)
          << describe_difference(before, snapshot(dir.path()));
    }
  }
}

TEST(AFileSizeLimit, StillEndsReadAndReadSectionBySigxfsz) {
  const std::vector<std::vector<std::string>> commands = {{"read", "@", "Colors", "list"},
                                                          {"read_section", "@", "Colors"}};
  for (const std::vector<std::string>& words : commands) {
    SCOPED_TRACE(words[0]);
    TempDir dir, output;
    place_fixtures(dir.path());
    std::vector<std::string> args = words;
    args[1] = dir.file(std::string(kProfileName));
    const int out = open(output.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    Outcome got = launch({.args = args,
                          .out = OutputTarget::descriptor,
                          .out_descriptor = out,
                          .file_size_limit_bytes = 1});
    close(out);
    EXPECT_EQ(got.signal, SIGXFSZ) << "status " << got.status;
    EXPECT_EQ(read_file(output.file("out")).size(), 1u);
  }
}

}  // namespace
}  // namespace quillbox::test
