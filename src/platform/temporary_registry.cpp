#include "platform/temporary_registry.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/platform.h"

namespace quillbox::platform {
namespace {

// Writers of one process that hold a named temporary file at the same time.
constexpr std::size_t kSlots = 256;
// ".quillbox-" and 16 hexadecimal digits fit with room to spare.
constexpr std::size_t kNameSize = 32;
// How long a clean-up waits in all for files that other threads are
// creating at that moment.
constexpr long long kCreationWait = 100;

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
  int directory = -1;
  char name[kNameSize] = {};
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<long>::is_always_lock_free,
              "a signal handler needs lock-free atomics");

std::array<Slot, kSlots> slots;

// Waits while another thread creates the file of `slot`, until the
// clean-up's shared deadline (set by the first wait).
void wait_while_creating(const Slot& slot, long long& deadline) {
  if (deadline == 0) deadline = monotonic_milliseconds() + kCreationWait;
  while (slot.state.load(std::memory_order_acquire) == creating &&
         monotonic_milliseconds() < deadline) {
  }
}

// Takes the slot over from its owner when it holds a name of this process;
// false when it holds none.
bool take_over(Slot& slot, long long& deadline) {
  bool waited = false;
  for (;;) {
    int state = slot.state.load(std::memory_order_acquire);
    if (state != creating && state != armed) return false;
    // A parent's record, inherited through fork(): its writer is not here.
    if (slot.process.load(std::memory_order_relaxed) != this_process()) return false;
    if (state == creating && !waited) {
      wait_while_creating(slot, deadline);
      waited = true;
      continue;
    }
    if (slot.state.compare_exchange_weak(state, removing, std::memory_order_acq_rel)) return true;
  }
}

}  // namespace

bool RecordedName::record(int directory, const char* name) {
  forget();
  const std::size_t length = std::strlen(name);
  if (length >= kNameSize) return false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Slot& slot = slots[i];
    int expected = unused;
    if (!slot.state.compare_exchange_strong(expected, filling, std::memory_order_acquire)) {
      continue;
    }
    slot.process.store(this_process(), std::memory_order_relaxed);
    slot.directory = directory;
    std::memcpy(slot.name, name, length + 1);
    slot.state.store(creating, std::memory_order_release);
    slot_ = static_cast<int>(i);
    return true;
  }
  return false;
}

bool RecordedName::created() {
  if (slot_ < 0) return false;
  int expected = creating;
  return slots[static_cast<std::size_t>(slot_)].state.compare_exchange_strong(
      expected, armed, std::memory_order_acq_rel);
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
  long long deadline = 0;
  for (Slot& slot : slots) {
    if (!take_over(slot, deadline)) continue;
    remove_name_in(slot.directory, slot.name);
    slot.state.store(removed, std::memory_order_release);
  }
  errno = saved_errno;
}

}  // namespace quillbox::platform
