#include <fcntl.h>
#include <unistd.h>

#include "platform/temporary_registry.h"

namespace quillbox::platform {

// The system's own call, not the table's: a signal handler may be running,
// and a test's stand-in in the table need not be safe there.
void remove_name_in(int directory, const char* name) noexcept {
  ::unlinkat(directory, name, 0);
}

long this_process() noexcept {
  return static_cast<long>(::getpid());
}

long this_thread() noexcept {
  return static_cast<long>(::gettid());
}

}  // namespace quillbox::platform
