#include "support/program_launch.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace quillbox::test {
namespace {

double now_seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Where one standard stream of the child goes: the child's end, the
// parent's end for a pipe (-1 otherwise), and whether the child's end is
// ours to close once the child has it (a caller's descriptor is not).
struct Stream {
  int child_end = -1;
  int parent_end = -1;
  bool owned = true;
};

Stream open_output(OutputTarget target, int caller_descriptor) {
  Stream stream;
  switch (target) {
    case OutputTarget::capture:
    case OutputTarget::closed_early: {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
      stream.parent_end = ends[0];
      stream.child_end = ends[1];
      break;
    }
    case OutputTarget::full:
      stream.child_end = open("/dev/full", O_WRONLY | O_CLOEXEC);
      break;
    case OutputTarget::discard:
      stream.child_end = open("/dev/null", O_WRONLY | O_CLOEXEC);
      break;
    case OutputTarget::descriptor:
      stream.child_end = caller_descriptor;
      stream.owned = false;
      break;
    case OutputTarget::closed:
      break;
  }
  return stream;
}

// Standard input: the caller's descriptor, a pipe that launch() feeds, or
// /dev/null.
Stream open_input(const Launch& run) {
  Stream stream;
  if (run.input_descriptor >= 0) {
    stream.child_end = run.input_descriptor;
    stream.owned = false;
  } else if (run.input) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    stream.child_end = ends[0];
    stream.parent_end = ends[1];
  } else {
    stream.child_end = open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  return stream;
}

struct Streams {
  Stream in;
  Stream out;
  Stream err;
};

std::vector<std::string> child_environment(const Launch& run) {
  std::vector<std::string> entries;
  if (run.inherit_environment) {
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  }
  entries.insert(entries.end(), run.environment.begin(), run.environment.end());
  return entries;
}

void place_stream(const Stream& stream, int number) {
  if (stream.child_end >= 0) {
    dup2(stream.child_end, number);
  } else {
    close(number);
  }
}

// In the child: take the user and the limits; exits when it cannot.
void take_identity(const Launch& run) {
  if (run.user) {
    const std::vector<gid_t>& groups = run.supplementary_groups;
    if (setgroups(groups.size(), groups.data()) != 0 ||
        setgid(run.group.value_or(*run.user)) != 0 || setuid(*run.user) != 0) {
      _exit(126);
    }
  }
  if (run.address_space_limit_kb) {
    rlim_t bytes = static_cast<rlim_t>(*run.address_space_limit_kb) * 1024;
    rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
  }
  if (run.file_size_limit_bytes) {
    rlim_t bytes = static_cast<rlim_t>(*run.file_size_limit_bytes);
    rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
}

// In the child: put the streams in place, take the user, and start the
// program (through the peak-memory meter when memory_report is set). Never
// returns.
[[noreturn]] void become_program(const Launch& run, const std::string& memory_report,
                                 const Streams& streams) {
  signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int number : run.ignored_signals) signal(number, SIG_IGN);
  if (run.new_session) setsid();
  place_stream(streams.in, 0);
  place_stream(streams.out, 1);
  place_stream(streams.err, 2);
  if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(127);
  take_identity(run);
  std::vector<std::string> words;
  std::string program = run.program;
  if (!memory_report.empty()) {
    program = QUILLBOX_PEAK_MEMORY;
    words = {program, memory_report, run.program};
  }
  if (!run.empty_argument_vector) {
    words.push_back(run.argv0.value_or(run.program));
    words.insert(words.end(), run.args.begin(), run.args.end());
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = child_environment(run);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(127);
}

// Forks the program; the parent keeps only the parent ends of the streams.
pid_t fork_program(const Launch& run, const std::string& memory_report, const Streams& streams) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) become_program(run, memory_report, streams);
  for (const Stream* stream : {&streams.in, &streams.out, &streams.err}) {
    if (stream->owned && stream->child_end >= 0) close(stream->child_end);
  }
  return pid;
}

// Waits for the child; with a deadline, kills it once the deadline has
// passed.
Outcome reap(pid_t pid, std::optional<double> deadline) {
  Outcome outcome;
  int status = 0;
  for (;;) {
    pid_t got = waitpid(pid, &status, deadline ? WNOHANG : 0);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) return outcome;
    if (deadline && now_seconds() > *deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      outcome.timed_out = true;
      break;
    }
    if (got == 0) usleep(500);
  }
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

// Feeds the input and drains the pipes until the child has closed them or
// the deadline has passed. closed_early pipes are closed after one byte.
void pump(const Launch& run, const Streams& streams, double deadline, Outcome& outcome) {
  int in_fd = streams.in.parent_end;
  int out_fd = streams.out.parent_end;
  int err_fd = streams.err.parent_end;
  const std::string input = run.input.value_or("");
  std::size_t sent = 0;
  if (in_fd >= 0 && input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  char chunk[65536];
  while (out_fd >= 0 || err_fd >= 0 || in_fd >= 0) {
    double left = deadline - now_seconds();
    if (left <= 0) break;
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    int ready = poll(fds, 3, static_cast<int>(left * 1000) + 1);
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? out_fd : err_fd;
      if (fd < 0 || fds[i].revents == 0) continue;
      OutputTarget target = i == 0 ? run.out : run.err;
      std::size_t want = target == OutputTarget::closed_early ? 1 : sizeof chunk;
      ssize_t got = read(fd, chunk, want);
      if (got > 0) (i == 0 ? outcome.out : outcome.err).append(chunk, static_cast<size_t>(got));
      if (got <= 0 || target == OutputTarget::closed_early) {
        close(fd);
        fd = -1;
      }
    }
    if (in_fd >= 0 && fds[2].revents != 0) {
      ssize_t put = write(in_fd, input.data() + sent, input.size() - sent);
      if (put > 0) sent += static_cast<std::size_t>(put);
      if (put <= 0 || sent == input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  for (int fd : {in_fd, out_fd, err_fd}) {
    if (fd >= 0) close(fd);
  }
}

// A file for the peak-memory meter's figure, removed at the end of scope.
class MemoryReport {
 public:
  explicit MemoryReport(bool wanted) {
    if (!wanted) return;
    char pattern[] = "/tmp/quillbox-memory-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    path_ = pattern;
  }
  ~MemoryReport() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  MemoryReport(const MemoryReport&) = delete;
  MemoryReport& operator=(const MemoryReport&) = delete;

  const std::string& path() const { return path_; }

  // The figure in KiB; 0 when there is none.
  long peak_kb() const {
    long kb = 0;
    if (path_.empty()) return kb;
    if (FILE* report = std::fopen(path_.c_str(), "r")) {
      if (std::fscanf(report, "%ld", &kb) != 1) kb = 0;
      std::fclose(report);
    }
    return kb;
  }

 private:
  std::string path_;
};

// Outputs that nobody would read, sent to /dev/null instead.
OutputTarget unread(OutputTarget target) {
  if (target == OutputTarget::capture || target == OutputTarget::closed_early) {
    return OutputTarget::discard;
  }
  return target;
}

}  // namespace

Outcome launch(const Launch& run) {
  signal(SIGPIPE, SIG_IGN);
  const double deadline = now_seconds() + run.time_limit_seconds;
  MemoryReport report(run.measure_memory);
  Streams streams{open_input(run), open_output(run.out, run.out_descriptor),
                  open_output(run.err, run.err_descriptor)};
  pid_t pid = fork_program(run, report.path(), streams);
  Outcome captured;
  pump(run, streams, deadline, captured);
  Outcome outcome = reap(pid, deadline);
  outcome.out = std::move(captured.out);
  outcome.err = std::move(captured.err);
  outcome.peak_memory_kb = report.peak_kb();
  return outcome;
}

pid_t start(const Launch& run) {
  Launch quiet = run;
  quiet.out = unread(run.out);
  quiet.err = unread(run.err);
  quiet.input.reset();
  Streams streams{open_input(quiet), open_output(quiet.out, quiet.out_descriptor),
                  open_output(quiet.err, quiet.err_descriptor)};
  return fork_program(quiet, "", streams);
}

Outcome finish(pid_t pid, std::optional<double> time_limit_seconds) {
  std::optional<double> deadline;
  if (time_limit_seconds) deadline = now_seconds() + *time_limit_seconds;
  return reap(pid, deadline);
}

std::optional<uid_t> unprivileged_user() {
  if (geteuid() != 0) return std::nullopt;
  const passwd* entry = getpwnam("nobody");
  if (entry == nullptr) return std::nullopt;
  return entry->pw_uid;
}

}  // namespace quillbox::test
