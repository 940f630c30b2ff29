// Makes one system call of the engine's platform table fail on demand.
#pragma once

#include <string>
#include <vector>

namespace quillbox::test {

// The calls of the table by name ("open", "write", ...).
const std::vector<std::string>& system_call_names();

// While alive, counts the invocations of the named call and makes the
// fail_at-th one fail (1 is the first; 0 fails none, -1 fails every one).
// Restores the real table at the end of scope.
class FailingCall {
 public:
  FailingCall(const std::string& name, long fail_at, int error = 5 /* EIO */);
  ~FailingCall();
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;

  // Invocations so far.
  long count() const;
};

}  // namespace quillbox::test
