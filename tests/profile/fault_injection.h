// Makes one system call of the engine's platform table fail on demand, and
// puts the table back however a test ends.
#pragma once

#include <string>
#include <vector>

namespace quillbox::test {

// While alive, a test may change the engine's system call table
// (platform::calls()) and its lock wait (platform::lock_wait_limit()) as it
// likes: at the end of scope the real calls and the old wait are back, even
// when a failed ASSERT ended the test early.
class SystemCallsRestored {
 public:
  SystemCallsRestored();
  ~SystemCallsRestored();
  SystemCallsRestored(const SystemCallsRestored&) = delete;
  SystemCallsRestored& operator=(const SystemCallsRestored&) = delete;

 private:
  int lock_wait_limit_;
};

// The calls of the table by name ("open", "write", ...).
const std::vector<std::string>& system_call_names();

// While alive, counts the invocations of the named call and makes the
// fail_at-th one fail (1 is the first; 0 fails none, -1 fails every one).
// Restores the real table at the end of scope.
class FailingCall {
 public:
  FailingCall(const std::string& name, long fail_at, int error = 5 /* EIO */);

  // Invocations so far.
  long count() const;

 private:
  SystemCallsRestored restored_;
};

}  // namespace quillbox::test
