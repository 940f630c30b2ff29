// What the program does with the signals that would end it while it writes
// a profile.
#pragma once

namespace quillbox::platform {

// A clean-up that a signal handler may run: async-signal-safe.
using CleanUp = void (*)() noexcept;

// While alive, on POSIX systems: each signal whose default action ends the
// process and that comes from outside the program's own code (SIGHUP,
// SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM,
// SIGPROF, SIGXCPU, SIGPOLL, SIGPWR, SIGSTKFLT and the real-time signals)
// first runs clean_up, then ends the process as it would have: its default
// action is restored and it is raised again, so that the exit status shows
// it. SIGXFSZ is ignored instead, so that a write past the file-size limit
// (ulimit -f) fails like any other write (EFBIG). A signal that was ignored
// when the object was made stays ignored. The signals a program raises on
// itself when its own code went wrong (SIGABRT, SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGTRAP, SIGSYS) keep their default action. At the end of scope
// every disposition is as it was.
//
// On Windows: Ctrl-C, Ctrl-Break, closing the console, logging off and
// shutting down run clean_up before the default handler ends the process.
//
// One at a time per process; the program makes it around a write.
class TerminationCleanUp {
 public:
  explicit TerminationCleanUp(CleanUp clean_up);
  ~TerminationCleanUp();
  TerminationCleanUp(const TerminationCleanUp&) = delete;
  TerminationCleanUp& operator=(const TerminationCleanUp&) = delete;
};

}  // namespace quillbox::platform
