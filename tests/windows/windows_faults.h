// Makes the calls of the Windows unit's table (platform::calls()) fail on
// demand, in process, and logs every call a write makes; the real table
// and the lock wait are back at the end of scope.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quillbox::test {

enum class Lasting {
  once,       // the chosen call fails, later ones behave
  from_then,  // the chosen call and every later one fails
};

// Which call fails: the n-th (from 1) of those named `call` (empty: of all
// calls of the table), with `error`.
struct Fault {
  std::string call;
  long n = 0;
  DWORD error = ERROR_SUCCESS;
  Lasting lasting = Lasting::once;
};

class WindowsFaults {
 public:
  WindowsFaults();
  ~WindowsFaults();
  WindowsFaults(const WindowsFaults&) = delete;
  WindowsFaults& operator=(const WindowsFaults&) = delete;

  // Starts a new log and a new fault (none: Fault{}).
  void arm(const Fault& fault);

  // The volume says it is FAT32, without hard links, as a USB stick would.
  void pretend_no_hard_links(bool pretend);

  // The names of the calls made since arm(), in order.
  const std::vector<std::string>& log() const;

 private:
  int lock_wait_limit_;
};

// What a failing NtSetInformationFile gives for error.
LONG status_for(DWORD error);

}  // namespace quillbox::test
