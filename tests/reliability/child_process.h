// Runs the built program under conditions that the ordinary test runner does
// not offer: extra environment (the fault library), a standard output that is
// full, closed or closed early, another user, an empty argument vector, a
// time limit, a measure of peak memory, and a kill at a chosen moment.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quillbox::test {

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
  capture,       // a pipe that is read to its end
  full,          // /dev/full
  closed,        // descriptor closed before the program starts
  closed_early,  // a pipe whose reader reads one byte and closes it
  discard,       // /dev/null
};

struct Launch {
  std::vector<std::string> args;         // the words after argv[0]
  std::vector<std::string> environment;  // extra NAME=VALUE entries
  std::optional<std::string> input;      // standard input; nullopt = /dev/null
  std::string directory;                 // working directory; empty = inherit
  std::optional<std::string> argv0;      // argv[0]; nullopt = the program's path
  bool empty_argument_vector = false;    // run with argc 0
  OutputTarget out = OutputTarget::capture;
  OutputTarget err = OutputTarget::capture;
  std::optional<uid_t> user;       // run as this user (and its group)
  double time_limit_seconds = 60;  // killed with SIGKILL after this
  bool measure_memory = false;     // fill Outcome::peak_memory_kb
  std::string program = QUILLBOX_PROGRAM;
  std::optional<gid_t> group;                  // with user: this primary group, not user's number
  std::vector<gid_t> supplementary_groups;     // with user: these groups too
  std::optional<long> address_space_limit_kb;  // RLIMIT_AS of the program, in KiB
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

// Starts the program with output discarded and returns its process id.
pid_t start(const Launch& run);

// Waits for a started program; fills status, signal and peak memory.
Outcome finish(pid_t pid);

// The path of the fault library, and the environment that loads it.
std::string fault_library();
std::vector<std::string> preload_fault_library(std::vector<std::string> settings);

// The user id of "nobody", or nullopt when this process cannot switch users.
std::optional<uid_t> unprivileged_user();

}  // namespace quillbox::test
