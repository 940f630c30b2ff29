// A lease on a file (fcntl F_SETLEASE), held by a child process as a file
// server holds one for its clients: whoever opens the file in a way that
// conflicts with it has the kernel tell the holder (by SIGIO), and the open
// waits until the holder gives the lease up. POSIX (Linux) only.
#pragma once

#include <sys/types.h>

#include <string>

namespace quillbox::test {

enum class LeaseKind {
  read,   // opened read-only: broken by an open for writing
  write,  // opened for writing, the only open of the file: broken by any open
};

enum class LeaseRelease {
  when_told,  // a few milliseconds after the kernel tells the holder
  never,      // the kernel takes it away after its lease-break time
};

class LeaseHolder {
 public:
  // Starts the holder and waits until it holds the lease on path.
  LeaseHolder(const std::string& path, LeaseKind kind, LeaseRelease release);
  // Ends the holder, if it still runs.
  ~LeaseHolder();
  LeaseHolder(const LeaseHolder&) = delete;
  LeaseHolder& operator=(const LeaseHolder&) = delete;

  // Why the lease could not be taken (no leases on this file system, or not
  // allowed); empty when it is held.
  const std::string& refusal() const { return refusal_; }

  // Ends the holder; true when the kernel had told it to give the lease up.
  bool finish();

 private:
  pid_t child_ = -1;
  int report_ = -1;  // the reading end of the child's reports
  std::string refusal_;
};

// The kernel's lease-break time (/proc/sys/fs/lease-break-time), in
// seconds; -1 when it cannot be read.
long lease_break_seconds();

}  // namespace quillbox::test
