#include <windows.h>

#include <string>

#include "platform/temporary_registry.h"
#include "platform/windows/final_path.h"
#include "platform/windows/wide_text.h"

namespace quillbox::platform {

// Windows runs a console control handler on a thread of its own, where the
// folder's path may be looked up as anywhere else.
void remove_name_in(int directory, const char* name) noexcept {
  try {
    std::wstring folder = file_path(directory);
    if (folder.empty()) return;
    DeleteFileW(joined(folder, name).c_str());
  } catch (...) {
    // Out of memory: the file stays, as it would without the handler.
  }
}

long this_process() noexcept {
  return static_cast<long>(GetCurrentProcessId());
}

long this_thread() noexcept {
  return static_cast<long>(GetCurrentThreadId());
}

}  // namespace quillbox::platform
