#include "platform/termination_signals.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <cstddef>

namespace quillbox::platform {
namespace {

// The classic signals that end a process by default and are sent to it from
// outside: by another process, a terminal, a timer or a limit.
constexpr int kClassicSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM,
    SIGUSR1,   SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Room for the classic signals and every real-time one.
constexpr std::size_t kMostSignals = 128;

struct Saved {
  int number = 0;
  struct sigaction before {};
};

std::atomic<CleanUp> clean_up_in_force{nullptr};
static_assert(std::atomic<CleanUp>::is_always_lock_free, "read in a signal handler");
std::array<Saved, kMostSignals> caught{};
std::size_t caught_count = 0;
struct sigaction size_limit_before {};

void clean_up_and_end(int signal_number) {
  if (CleanUp clean_up = clean_up_in_force.load()) clean_up();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  // Held back until the handler returns, then delivered with the default
  // action.
  raise(signal_number);
}

template <typename Visit>
void for_each_ending_signal(Visit visit) {
  for (int number : kClassicSignals) visit(number);
#ifdef SIGRTMIN
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) visit(number);
#endif
}

void catch_signal(int number, const struct sigaction& action) {
  if (caught_count == caught.size()) return;
  struct sigaction before {};
  if (sigaction(number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
  if (sigaction(number, &action, nullptr) != 0) return;
  caught[caught_count++] = Saved{number, before};
}

}  // namespace

TerminationCleanUp::TerminationCleanUp(CleanUp clean_up) {
  clean_up_in_force.store(clean_up);
  struct sigaction action {};
  action.sa_handler = clean_up_and_end;
  // No second handler runs while one cleans up.
  sigemptyset(&action.sa_mask);
  for_each_ending_signal([&](int number) { sigaddset(&action.sa_mask, number); });
  for_each_ending_signal([&](int number) { catch_signal(number, action); });
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &size_limit_before);
}

TerminationCleanUp::~TerminationCleanUp() {
  sigaction(SIGXFSZ, &size_limit_before, nullptr);
  for (std::size_t i = 0; i < caught_count; ++i) {
    sigaction(caught[i].number, &caught[i].before, nullptr);
  }
  caught_count = 0;
  clean_up_in_force.store(nullptr);
}

}  // namespace quillbox::platform
