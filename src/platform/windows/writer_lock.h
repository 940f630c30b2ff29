// A writers' lock held for a descriptor: the profile's mutex, owned by a
// thread that does nothing else. Windows lets a mutex go only from the
// thread that took it, and the descriptor that holds the lock may be
// closed by any thread of the process.
#pragma once

#include <windows.h>

namespace quillbox::platform {

struct HeldLock {
  HANDLE keeper = nullptr;   // the thread that owns the mutex
  HANDLE release = nullptr;  // set: the keeper lets the mutex go and ends

  bool held() const { return keeper != nullptr; }
};

// Lets go of the lock, from any thread, and returns once the mutex is free
// of it; does nothing for a lock not held.
void let_go(HeldLock& lock);

}  // namespace quillbox::platform
