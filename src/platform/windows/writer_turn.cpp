#include "platform/windows/writer_turn.h"

#include <optional>

#include "platform/windows/final_path.h"
#include "platform/windows/lock_name.h"

namespace quillbox::platform {

WriterTurn::WriterTurn(const std::wstring& path) {
  const std::wstring name = lock_name_of_path(path);
  if (name.empty()) return;
  // Letting go of a mutex takes the right to change its state.
  mutex_ = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
  if (mutex_ == nullptr) return;
  const int limit = lock_wait_limit();
  const DWORD waited = WaitForSingleObject(mutex_, limit < 0 ? 0 : static_cast<DWORD>(limit));
  // A writer that ended without letting go is done too.
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

WriterTurn::~WriterTurn() {
  if (held_) ReleaseMutex(mutex_);
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool may_be_short_name(const std::wstring& path) {
  std::optional<PathParts> parts = split_path(path);
  return parts && parts->name.find(L'~') != std::wstring::npos;
}

}  // namespace quillbox::platform
