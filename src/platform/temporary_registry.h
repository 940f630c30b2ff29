// Every named temporary file of the process, for a clean-up that a signal
// handler may run: a fixed table of slots, each with an atomic state, so that
// recording and forgetting take no lock and the clean-up allocates nothing
// and takes no lock.
//
// The order that keeps the clean-up right at every moment:
//   record the name -> create or link the file -> created()
//   -> rename it away or remove it -> forget
// A clean-up before the file exists finds no file of that name; one after
// the rename finds none either, the name being gone. The names are 64 random
// bits: no other file bears a recorded name unless another writer drew the
// same bits.
//
// The clean-up is a barrier: once it has begun, no name is recorded any
// more, so that no file comes into being behind it. A record publishes its
// slot before it looks for the barrier, and the clean-up raises the barrier
// before it looks at the slots (both sequentially consistent): a record that
// does not see the barrier is seen by the clean-up, and one that the
// clean-up finds still being filled sees the barrier and gives its slot up.
// A clean-up that comes while another thread creates a recorded file waits
// for that creation (at most 2 s in all: a FUSE file system under load takes
// that long to answer, and a stalled one must not hold the end of the
// program for ever); when the creating thread is the one it interrupted, it
// removes the name at once, and the owner removes the file itself if it ever
// goes on.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillbox::platform {

// How long a name is held.
enum class Hold {
  write,   // the name of a temporary file, for the whole write
  moment,  // the name an unnamed file takes just before it is renamed
};

// Up to 256 writes of a process hold a name for the whole write at once, and
// 64 more hold one for a moment; a record beyond that waits for a free one.
inline constexpr std::size_t kWriteHolds = 256;
inline constexpr std::size_t kMomentHolds = 64;

// How a record went.
enum class Recording {
  recorded,
  full,      // every slot of its kind stayed taken until the deadline
  ending,    // a clean-up has begun: the program is ending
  too_long,  // the name does not fit a slot
};

// The words for a record that failed, as the reason of a write's failure.
std::string_view reason_of(Recording recording);

// One name in the registry, from before its file exists to after the file
// was renamed away or removed. Recorded names are removed by
// remove_recorded_names() on any thread, even while their owner goes on.
class RecordedName {
 public:
  RecordedName() = default;
  ~RecordedName() { forget(); }
  RecordedName(const RecordedName&) = delete;
  RecordedName& operator=(const RecordedName&) = delete;

  // Records `name` (".quillbox-" and 16 hexadecimal digits) in the directory
  // open on `directory` before the file of that name is created or linked,
  // in place of what this object held. While every slot of the hold's kind
  // is taken, waits for one until the monotonic clock reaches deadline.
  // Records nothing when it does not return `recorded`: then no named file
  // may be made.
  Recording record(int directory, std::string_view name, Hold hold, long long deadline);

  // Tells, once the file was created or linked, whether it stays recorded:
  // false when a clean-up came meanwhile and may have found no file yet. The
  // owner then removes the file itself and gives the write up.
  bool created();

  // Did a clean-up take the name over (and remove its file)?
  bool taken_away() const;

  // Gives the record up: after the file failed to come into being, was
  // renamed away or was removed. Waits while a clean-up on another thread is
  // removing it. Nothing happens when nothing is recorded.
  void forget();

 private:
  int slot_ = -1;
};

// Removes the file of every name that this process recorded (not a parent
// it was forked from), and records no name from then on. Async-signal-safe
// (POSIX): for a signal handler on any thread, also one that interrupted a
// writer. Keeps errno. The owners of the names see it through created(),
// taken_away() or their rename failing.
void remove_recorded_names() noexcept;

// The unit's removal of one name in the directory open on `directory`, for
// remove_recorded_names(): async-signal-safe on POSIX; errno may change.
void remove_name_in(int directory, const char* name) noexcept;

// The numbers of this process and of the calling thread,
// async-signal-safe: a child made by fork() inherits the records of its
// parent's writes and must leave them alone, and a clean-up does not wait
// for a creation on the thread that it interrupted.
long this_process() noexcept;
long this_thread() noexcept;

}  // namespace quillbox::platform
