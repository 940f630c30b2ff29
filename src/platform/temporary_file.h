// The private file that becomes a profile. POSIX: made without a name where
// the file system allows it (O_TMPFILE), so that nothing is left behind when
// the process dies; otherwise under a random hidden name that is removed on
// every path, and that the registry (temporary_registry.h) holds from before
// the file exists, so that remove_recorded_names() can remove it when a
// signal ends the process. Windows: under a random hidden name, shared with
// nobody, and deleted by the system when it is closed, also when the process
// dies.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/temporary_registry.h"

namespace quillbox {

enum class Placement { placed, name_taken, failed };

// Who may use the file from its creation on.
enum class NewFileAccess {
  // Its owner alone (POSIX mode 0600), until the file that it replaces
  // gives it that file's access.
  owner_only,
  // Whoever any new file in the directory is for: the system applies the
  // directory's default ACL or else the umask, as to a file that `touch`
  // creates (POSIX mode 0666 asked for). Windows: the access that the
  // folder gives new files, as owner_only there.
  as_new_file,
};

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the file in the directory open on `directory` (which must stay
  // open while this object lives), with `access`; false on failure. Every
  // file that stands for it later (a named copy, a placeholder of the new
  // name) is created with the same access. A name for the file waits for
  // room in the registry until the monotonic clock reaches deadline.
  bool create_in(int directory, NewFileAccess access, long long deadline);

  // Why the last step failed when the reason is not the system's (no room
  // in the registry, a clean-up that came); empty when the system's code of
  // its last failed call tells it.
  std::string_view refusal() const { return refusal_; }

  // For reading and writing.
  int fd() const { return fd_.get(); }

  // Gives the file the name `name` in its directory, replacing whatever
  // file has that name. The object then owns nothing more to remove. Where
  // another program that holds the profile open blocks the replacement
  // (Windows), that is waited for until the monotonic clock reaches
  // deadline, and then it fails busy (platform::last_failure()).
  Placement replace(const std::string& name, long long deadline);

  // Gives the file the name `name` only while no file has it: name_taken
  // when one has. Works without hard links too.
  Placement place_new(const std::string& name, long long deadline);

 private:
  // How a file without a name got one.
  enum class Naming { failed, linked, copied };

  bool create_named();
  bool close_keeping_open();
  Naming give_name();
  bool copy_into_named();
  Placement place_by_placeholder(const std::string& name, long long deadline);
  void forget_name();
  bool recorded(const std::string& name, platform::Hold hold);
  bool kept_recorded();
  Placement failed_placement();

  int directory_ = -1;
  NewFileAccess access_ = NewFileAccess::owner_only;
  long long deadline_ = 0;
  std::string_view refusal_;
  platform::FileDescriptor fd_;
  std::string name_;  // empty while the file has no name
  platform::RecordedName record_;
};

}  // namespace quillbox
