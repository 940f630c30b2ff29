#include "platform/termination_signals.h"

#include <windows.h>

#include <atomic>

namespace quillbox::platform {
namespace {

std::atomic<CleanUp> clean_up_in_force{nullptr};

// Runs on a thread of its own, while the program goes on.
BOOL WINAPI clean_up_on_console_event(DWORD) {
  if (CleanUp clean_up = clean_up_in_force.load()) clean_up();
  return FALSE;  // the default handler then ends the process
}

}  // namespace

TerminationCleanUp::TerminationCleanUp(CleanUp clean_up) {
  clean_up_in_force.store(clean_up);
  SetConsoleCtrlHandler(clean_up_on_console_event, TRUE);
}

TerminationCleanUp::~TerminationCleanUp() {
  SetConsoleCtrlHandler(clean_up_on_console_event, FALSE);
  clean_up_in_force.store(nullptr);
}

}  // namespace quillbox::platform
