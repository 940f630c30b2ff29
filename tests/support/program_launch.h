// Runs the built program (or another one) in a child process for the tests:
// its words, standard input, environment, working directory, user and
// groups, memory and file-size limits, signals it starts with ignored, where
// its outputs go, a time limit, a measure of its peak memory, and a start
// without waiting for the end. Every test that
// starts a program starts it here.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quillbox::test {

#ifdef _WIN32
// Windows has no user or group numbers: the fields that take them are not
// supported there, nor is anything else that only POSIX has (see
// program_launch_windows.cpp).
using uid_t = unsigned int;
using gid_t = unsigned int;
// A started program: its process handle.
using Process = void*;
#else
// A started program: its process id.
using Process = pid_t;
#endif

// Built with AddressSanitizer (and so is the program): its memory figures
// then include the sanitizer's own.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

enum class OutputTarget {
  capture,       // a pipe that launch() reads to its end
  full,          // /dev/full
  closed,        // descriptor closed before the program starts
  closed_early,  // a pipe whose reader reads one byte and closes it
  discard,       // /dev/null
  descriptor,    // the caller's descriptor (Launch::out_descriptor or err_descriptor;
                 // on Windows one of the C runtime)
};

// How to run the program. Designated initializers name the fields in this
// order.
struct Launch {
  std::vector<std::string> args;         // the words after argv[0] (Windows: see wide_word)
  std::vector<std::string> environment;  // extra NAME=VALUE entries
  std::optional<std::string> input;      // standard input; nullopt = /dev/null
  std::string directory;                 // working directory; empty = inherit
  std::optional<std::string> argv0;      // argv[0]; nullopt = the program's path (Windows:
                                         // without ".exe", as typed at a prompt)
  bool empty_argument_vector = false;    // run with argc 0
  OutputTarget out = OutputTarget::capture;
  OutputTarget err = OutputTarget::capture;
  std::optional<uid_t> user;       // run as this user (and its group)
  double time_limit_seconds = 60;  // launch(): killed with SIGKILL after this
  bool measure_memory = false;     // launch(): fill Outcome::peak_memory_kb
  std::string program = QUILLBOX_PROGRAM;
  std::optional<gid_t> group;                  // with user: this primary group, not user's number
  std::vector<gid_t> supplementary_groups;     // with user: these groups too
  std::optional<long> address_space_limit_kb;  // RLIMIT_AS of the program, in KiB
  int out_descriptor = -1;                     // with out = OutputTarget::descriptor
  int err_descriptor = -1;                     // with err = OutputTarget::descriptor
  int input_descriptor = -1;                   // when set: standard input, instead of `input`
  bool new_session = false;          // the program leads a new session, without a terminal
  bool inherit_environment = true;   // false: the program gets `environment` alone
  std::vector<int> ignored_signals;  // the program starts with these ignored (as by nohup)
  std::optional<long long> file_size_limit_bytes;  // RLIMIT_FSIZE of the program (ulimit -f)
};

struct Outcome {
  int status = -1;  // exit status, -1 when ended by a signal
  int signal = 0;
  bool timed_out = false;
  long peak_memory_kb = 0;  // the program's peak resident memory, when measured
  std::string out;
  std::string err;
};

// Runs the program to its end (or its time limit).
Outcome launch(const Launch& run);

// Starts the program and returns its process at once. Nobody reads or feeds
// pipes meanwhile: outputs that launch() would capture go to /dev/null, and
// the input is /dev/null unless input_descriptor is set. The caller reaps
// the process, by finish() or otherwise.
Process start(const Launch& run);

// Waits for a started program; fills status and signal. With a time limit,
// a program still running after it is killed with SIGKILL (timed_out).
Outcome finish(Process process, std::optional<double> time_limit_seconds = std::nullopt);

// The user id of "nobody", or nullopt when this process cannot switch users.
std::optional<uid_t> unprivileged_user();

}  // namespace quillbox::test
