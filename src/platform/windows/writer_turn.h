// A profile that a writer replaces can be missing for a moment: Wine puts
// a link over a name in two steps, and the writer holds the profile's lock
// meanwhile. Whoever finds the profile missing takes a turn at that lock
// and looks again while it holds it, when no writer is midway.
#pragma once

#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace quillbox::platform {

// The turn at the writers' lock of the profile at the system path `path`,
// held from when the writer that holds the lock now is done (waited for up
// to lock_wait_limit() ms) to the end of scope. Nothing is held or waited
// for where nobody holds or waits for the lock (it does not exist then),
// nor when the wait runs out. It takes and lets go of the lock on the
// thread that makes it, as a mutex must; that thread must hold no lock of
// the profile itself, or it would wait for itself.
class WriterTurn {
 public:
  explicit WriterTurn(const std::wstring& path);
  ~WriterTurn();
  WriterTurn(const WriterTurn&) = delete;
  WriterTurn& operator=(const WriterTurn&) = delete;

  // Did the lock exist?
  bool found() const { return mutex_ != nullptr; }

 private:
  HANDLE mutex_ = nullptr;
  bool held_ = false;
};

// Might the last part of the system path be an 8.3 short name ("APP~1.INI")?
// Writers name their lock for the long name, which a missing file cannot
// tell, so such a name finds no lock.
bool may_be_short_name(const std::wstring& path);

// Did this module's last failure find no file?
inline bool found_missing() {
  return last_error().value() == ERROR_FILE_NOT_FOUND;
}

// How long a missing file named by what may be its 8.3 short name is
// looked for again.
constexpr long long kShortNameGrace = 50;

// Looks at the file at the system path `path` with `look`, which tells
// whether it found the file and notes its failure as this module's calls
// do. A file found missing is looked at once more, in a writer's turn:
// what a writer that was replacing it left there is found then, and a file
// that is really missing costs one more look (a name that may be an 8.3
// short name, of no lock, is looked for a little longer).
template <typename Look>
bool look_past_writers(const std::wstring& path, Look look) {
  if (look()) return true;
  if (!found_missing()) return false;
  {
    WriterTurn turn(path);
    if (look()) return true;
    if (turn.found() || !found_missing() || !may_be_short_name(path)) return false;
  }
  const long long give_up = monotonic_milliseconds() + kShortNameGrace;
  while (monotonic_milliseconds() < give_up) {
    Sleep(1);
    if (look()) return true;
    if (!found_missing()) return false;
  }
  return false;
}

}  // namespace quillbox::platform
