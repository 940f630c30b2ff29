#include "platform/termination_signals.h"

namespace quillbox::platform {

// A write's temporary file is deleted by the system when its last handle
// closes, also when Ctrl-C, Ctrl-Break or closing the console ends the
// process: there is nothing to clean up, and no handler is installed.
TerminationCleanUp::TerminationCleanUp(CleanUp) {}

TerminationCleanUp::~TerminationCleanUp() = default;

}  // namespace quillbox::platform
