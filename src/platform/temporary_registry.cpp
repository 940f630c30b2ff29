#include "platform/temporary_registry.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/platform.h"

namespace quillbox::platform {
namespace {

// ".quillbox-" and 16 hexadecimal digits fit with room to spare.
constexpr std::size_t kNameSize = 32;
// How long a clean-up waits in all for files that other threads are
// creating at that moment.
constexpr long long kCreationWait = 2000;
// How long a record that found every slot taken pauses before it looks again.
constexpr long kFullPause = 1;

enum State : int {
  unused,    // free for a record
  filling,   // its owner is writing the name in
  creating,  // the name is recorded; its file may or may not exist yet
  armed,     // the file exists under the name
  removing,  // a clean-up is removing it
  removed,   // a clean-up removed it; its owner has not forgotten it yet
};

struct Slot {
  std::atomic<int> state{unused};
  std::atomic<long> process{0};  // the process that recorded the name
  std::atomic<long> thread{0};   // the thread that creates its file
  int directory = -1;
  char name[kNameSize] = {};
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<long>::is_always_lock_free,
              "a signal handler needs lock-free atomics");

// The slots of whole writes first, then those of moments.
std::array<Slot, kWriteHolds + kMomentHolds> slots;

// The process whose clean-up has begun, 0 before: a child made by fork()
// records names of its own again.
std::atomic<long> ending_process{0};

bool ending() {
  return ending_process.load() == this_process();
}

// The clean-up's bound on its waits for other threads, set by its first.
class Patience {
 public:
  bool lasts() {
    if (deadline_ == 0) deadline_ = monotonic_milliseconds() + kCreationWait;
    return monotonic_milliseconds() < deadline_;
  }

 private:
  long long deadline_ = 0;
};

// Is another thread of this process at a step that the clean-up should let
// it finish: creating the slot's file, or removing it in a second clean-up?
bool worth_waiting_for(const Slot& slot, int state) {
  if (state == removing) return true;
  return state == creating && slot.thread.load(std::memory_order_relaxed) != this_thread();
}

// Takes the slot over from its owner when it holds a name of this process;
// false when it holds none. A slot still being filled holds none: its
// owner sees the barrier and gives it up.
bool take_over(Slot& slot, Patience& patience) {
  for (;;) {
    int state = slot.state.load();
    if (state != creating && state != armed && state != removing) return false;
    // A parent's record, inherited through fork(): its writer is not here.
    if (slot.process.load(std::memory_order_relaxed) != this_process()) return false;
    if (worth_waiting_for(slot, state) && patience.lasts()) continue;
    if (state == removing) return false;
    if (slot.state.compare_exchange_weak(state, removing)) return true;
  }
}

// The part of the table that a hold takes its slot from.
std::size_t first_slot(Hold hold) {
  return hold == Hold::write ? 0 : kWriteHolds;
}

std::size_t end_slot(Hold hold) {
  return hold == Hold::write ? kWriteHolds : slots.size();
}

}  // namespace

std::string_view reason_of(Recording recording) {
  switch (recording) {
    case Recording::full:
      return "too many writes under way";
    case Recording::ending:
      return "the program is ending and has removed its temporary files";
    case Recording::too_long:
      return "the name of its temporary file is too long";
    case Recording::recorded:
      break;
  }
  return {};
}

Recording RecordedName::record(int directory, std::string_view name, Hold hold,
                               long long deadline) {
  forget();
  if (name.size() >= kNameSize) return Recording::too_long;
  for (;;) {
    if (ending()) return Recording::ending;
    for (std::size_t i = first_slot(hold); i < end_slot(hold); ++i) {
      Slot& slot = slots[i];
      int expected = unused;
      if (!slot.state.compare_exchange_strong(expected, filling, std::memory_order_acquire)) {
        continue;
      }
      slot.process.store(this_process(), std::memory_order_relaxed);
      slot.thread.store(this_thread(), std::memory_order_relaxed);
      slot.directory = directory;
      std::memcpy(slot.name, name.data(), name.size());
      slot.name[name.size()] = '\0';
      slot.state.store(creating);
      slot_ = static_cast<int>(i);
      // Published before the look at the barrier: see the header.
      if (!ending()) return Recording::recorded;
      forget();
      return Recording::ending;
    }
    if (monotonic_milliseconds() >= deadline) return Recording::full;
    pause_milliseconds(kFullPause);
  }
}

bool RecordedName::created() {
  if (slot_ < 0) return false;
  int expected = creating;
  return slots[static_cast<std::size_t>(slot_)].state.compare_exchange_strong(
      expected, armed, std::memory_order_acq_rel);
}

bool RecordedName::taken_away() const {
  if (slot_ < 0) return false;
  int state = slots[static_cast<std::size_t>(slot_)].state.load(std::memory_order_acquire);
  return state == removing || state == removed;
}

void RecordedName::forget() {
  if (slot_ < 0) return;
  Slot& slot = slots[static_cast<std::size_t>(slot_)];
  for (;;) {
    int state = slot.state.load(std::memory_order_acquire);
    if (state == removing) {
      std::this_thread::yield();
      continue;
    }
    if (state == removed) {
      slot.state.store(unused, std::memory_order_release);
      break;
    }
    if (slot.state.compare_exchange_weak(state, unused, std::memory_order_acq_rel)) break;
  }
  slot_ = -1;
}

void remove_recorded_names() noexcept {
  const int saved_errno = errno;
  ending_process.store(this_process());
  Patience patience;
  for (Slot& slot : slots) {
    if (!take_over(slot, patience)) continue;
    remove_name_in(slot.directory, slot.name);
    slot.state.store(removed, std::memory_order_release);
  }
  errno = saved_errno;
}

}  // namespace quillbox::platform
