#include "reliability/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace quillbox::test {
namespace {

double now_seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Where one standard stream of the child goes: the child's end, and the
// parent's end for a pipe (-1 otherwise).
struct Stream {
  int child_end = -1;
  int parent_end = -1;
};

Stream open_stream(OutputTarget target) {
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
    case OutputTarget::closed:
      break;
  }
  return stream;
}

std::vector<std::string> child_environment(const Launch& run) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  entries.insert(entries.end(), run.environment.begin(), run.environment.end());
  return entries;
}

// In the child: put the streams in place, take the user, and start the
// program. Never returns.
[[noreturn]] void become_program(const Launch& run, const std::string& memory_report, int in_fd,
                                 const Stream& out, const Stream& err) {
  signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  dup2(in_fd, 0);
  if (out.child_end >= 0)
    dup2(out.child_end, 1);
  else
    close(1);
  if (err.child_end >= 0)
    dup2(err.child_end, 2);
  else
    close(2);
  if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(127);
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

pid_t fork_program(const Launch& run, const std::string& memory_report, const Stream& out,
                   const Stream& err, int& input_end) {
  int in[2] = {-1, -1};
  if (run.input) {
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  } else {
    in[0] = open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) become_program(run, memory_report, in[0], out, err);
  close(in[0]);
  if (out.child_end >= 0) close(out.child_end);
  if (err.child_end >= 0) close(err.child_end);
  input_end = in[1];
  return pid;
}

Outcome collect(pid_t pid, int options, bool& done) {
  Outcome outcome;
  int status = 0;
  rusage usage{};
  pid_t got = wait4(pid, &status, options, &usage);
  done = got == pid;
  if (!done) return outcome;
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

// Feeds the input and drains the pipes until the child has closed them or
// the deadline has passed. closed_early pipes are closed after one byte.
void pump(const Launch& run, int in_fd, int out_fd, int err_fd, double deadline, Outcome& outcome) {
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

}  // namespace

Outcome launch(const Launch& run) {
  signal(SIGPIPE, SIG_IGN);
  Stream out = open_stream(run.out);
  Stream err = open_stream(run.err);
  int in_fd = -1;
  double deadline = now_seconds() + run.time_limit_seconds;
  std::string memory_report;
  if (run.measure_memory) {
    char pattern[] = "/tmp/quillbox-memory-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    memory_report = pattern;
  }
  pid_t pid = fork_program(run, memory_report, out, err, in_fd);
  Outcome streams;
  pump(run, in_fd, out.parent_end, err.parent_end, deadline, streams);
  bool done = false;
  Outcome outcome;
  while (!done) {
    outcome = collect(pid, WNOHANG, done);
    if (done) break;
    if (now_seconds() > deadline) {
      kill(pid, SIGKILL);
      outcome = collect(pid, 0, done);
      outcome.timed_out = true;
      break;
    }
    usleep(500);
  }
  outcome.out = std::move(streams.out);
  outcome.err = std::move(streams.err);
  if (!memory_report.empty()) {
    if (FILE* report = std::fopen(memory_report.c_str(), "r")) {
      if (std::fscanf(report, "%ld", &outcome.peak_memory_kb) != 1) outcome.peak_memory_kb = 0;
      std::fclose(report);
    }
    unlink(memory_report.c_str());
  }
  return outcome;
}

pid_t start(const Launch& run) {
  Launch quiet = run;
  quiet.out = OutputTarget::discard;
  quiet.err = OutputTarget::discard;
  quiet.input.reset();
  Stream out = open_stream(quiet.out);
  Stream err = open_stream(quiet.err);
  int in_fd = -1;
  return fork_program(quiet, "", out, err, in_fd);
}

Outcome finish(pid_t pid) {
  bool done = false;
  return collect(pid, 0, done);
}

std::string fault_library() {
  return QUILLBOX_FAULT_LIBRARY;
}

std::vector<std::string> preload_fault_library(std::vector<std::string> settings) {
  settings.push_back("LD_PRELOAD=" + fault_library());
  // A sanitized program checks that its runtime comes first; the fault
  // library must come before it to see the calls.
  std::string sanitizer = "ASAN_OPTIONS=verify_asan_link_order=0";
  if (const char* existing = std::getenv("ASAN_OPTIONS")) {
    sanitizer += std::string(":") + existing;
  }
  settings.push_back(sanitizer);
  return settings;
}

std::optional<uid_t> unprivileged_user() {
  if (geteuid() != 0) return std::nullopt;
  const passwd* entry = getpwnam("nobody");
  if (entry == nullptr) return std::nullopt;
  return entry->pw_uid;
}

}  // namespace quillbox::test
