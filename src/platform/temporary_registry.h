// Every named temporary file of the process, for a clean-up that a signal
// handler may run: a fixed table of slots, each with an atomic state, so that
// recording and forgetting take no lock and the clean-up allocates nothing,
// takes no lock and waits for no other thread for long.
//
// The order that keeps the clean-up right at every moment:
//   record the name -> create or link the file -> created()
//   -> rename it away or remove it -> forget
// A clean-up before the file exists finds no file of that name; one after
// the rename finds none either, the name being gone. The names are 64 random
// bits: no other file bears a recorded name unless another writer drew the
// same bits. A clean-up that comes while a file is being created waits for
// that creation (at most 100 ms: the creating thread may be the one it
// interrupted) and removes the file after it.
#pragma once

#include <cstddef>

namespace quillbox::platform {

// One name in the registry, from before its file exists to after the file
// was renamed away or removed. Recorded names are removed by
// remove_recorded_names() on any thread, even while their owner goes on.
class RecordedName {
 public:
  RecordedName() = default;
  ~RecordedName() { forget(); }
  RecordedName(const RecordedName&) = delete;
  RecordedName& operator=(const RecordedName&) = delete;

  // Records `name` in the directory open on `directory` before the file of
  // that name is created or linked, in place of what this object held.
  // False, recording nothing, when the name is too long or every slot is
  // taken (then no named file may be made).
  bool record(int directory, const char* name);

  // Tells, once the file was created or linked, whether it stays recorded:
  // false when a clean-up came meanwhile and may have found no file yet. The
  // owner then removes the file itself and gives the write up.
  bool created();

  // Gives the record up: after the file failed to come into being, was
  // renamed away or was removed. Waits while a clean-up on another thread is
  // removing it. Nothing happens when nothing is recorded.
  void forget();

 private:
  int slot_ = -1;
};

// Removes the file of every name that this process recorded (not a parent
// it was forked from). Async-signal-safe (POSIX): for a signal handler on
// any thread, also one that interrupted a writer. Keeps errno. The owners of
// the names see it through created() or through their rename failing.
void remove_recorded_names() noexcept;

// The unit's removal of one name in the directory open on `directory`, for
// remove_recorded_names(): async-signal-safe on POSIX; errno may change.
void remove_name_in(int directory, const char* name) noexcept;

// The number of this process, async-signal-safe: a child made by fork()
// inherits the records of its parent's writes and must leave them alone.
long this_process() noexcept;

}  // namespace quillbox::platform
