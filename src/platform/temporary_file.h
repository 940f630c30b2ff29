// The private file that becomes a profile. POSIX: made without a name where
// the file system allows it (O_TMPFILE), so that nothing is left behind when
// the process dies; otherwise under a random hidden name that is removed on
// every path, and also when SIGINT, SIGTERM, SIGHUP or SIGPIPE ends the
// process. Windows: under a random hidden name, shared with nobody, and
// deleted by the system when it is closed, also when the process dies.
#pragma once

#include <string>

#include "platform/platform.h"

namespace quillbox {

enum class Placement { placed, name_taken, failed };

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the file, mode 0600, in the directory open on `directory`
  // (which must stay open while this object lives); false on failure.
  bool create_in(int directory);

  // For reading and writing.
  int fd() const { return fd_.get(); }

  // Gives the file the name `name` in its directory, replacing whatever
  // file has that name. The object then owns nothing more to remove. Where
  // another program that holds the profile open blocks the replacement
  // (Windows), that is waited for until the monotonic clock reaches
  // deadline.
  Placement replace(const std::string& name, long long deadline);

  // Gives the file the name `name` only while no file has it: name_taken
  // when one has. Works without hard links too.
  Placement place_new(const std::string& name, long long deadline);

 private:
  bool create_named();
  bool give_name();
  bool copy_into_named();
  Placement place_by_placeholder(const std::string& name, long long deadline);
  void forget_name();

  int directory_ = -1;
  platform::FileDescriptor fd_;
  std::string name_;  // empty while the file has no name
};

}  // namespace quillbox
