// The descriptors of the Windows unit: small numbers for the engine, each
// standing for a file handle and, for a locked profile, its held lock.
// Numbers 0 to 2 stand for the standard streams and are never given out.
#include <mutex>
#include <vector>

#include "platform/windows/system_calls.h"

namespace quillbox::platform {
namespace {

struct Entry {
  HANDLE file = INVALID_HANDLE_VALUE;
  HeldLock lock;
  std::wstring path;
  bool used = false;
};

constexpr int kFirstDescriptor = 3;

std::mutex table_lock;
std::vector<Entry> table;

Entry* entry_of(int fd) {
  if (fd < kFirstDescriptor) return nullptr;
  std::size_t slot = static_cast<std::size_t>(fd - kFirstDescriptor);
  if (slot >= table.size() || !table[slot].used) return nullptr;
  return &table[slot];
}

}  // namespace

HANDLE handle_of(int fd) {
  switch (fd) {
    case 0:
      return GetStdHandle(STD_INPUT_HANDLE);
    case 1:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
      return GetStdHandle(STD_ERROR_HANDLE);
    default:
      break;
  }
  std::lock_guard<std::mutex> held(table_lock);
  Entry* entry = entry_of(fd);
  return entry == nullptr ? INVALID_HANDLE_VALUE : entry->file;
}

int descriptor_for(HANDLE handle, const std::wstring& path) {
  std::lock_guard<std::mutex> held(table_lock);
  std::size_t slot = 0;
  while (slot < table.size() && table[slot].used) ++slot;
  if (slot == table.size()) table.emplace_back();
  table[slot] = Entry{handle, HeldLock{}, path, true};
  return static_cast<int>(slot) + kFirstDescriptor;
}

std::wstring opened_path(int fd) {
  std::lock_guard<std::mutex> held(table_lock);
  Entry* entry = entry_of(fd);
  return entry == nullptr ? std::wstring() : entry->path;
}

void attach_lock(int fd, HeldLock lock) {
  {
    std::lock_guard<std::mutex> held(table_lock);
    Entry* entry = entry_of(fd);
    if (entry != nullptr) {
      entry->lock = lock;
      return;
    }
  }
  let_go(lock);
}

void replace_file(int fd, HANDLE file) {
  std::lock_guard<std::mutex> held(table_lock);
  Entry* entry = entry_of(fd);
  if (entry == nullptr) {
    CloseHandle(file);
    return;
  }
  if (entry->file != INVALID_HANDLE_VALUE) CloseHandle(entry->file);
  entry->file = file;
}

void close_file_only(int fd) {
  std::lock_guard<std::mutex> held(table_lock);
  Entry* entry = entry_of(fd);
  if (entry == nullptr || entry->file == INVALID_HANDLE_VALUE) return;
  CloseHandle(entry->file);
  entry->file = INVALID_HANDLE_VALUE;
}

bool close_descriptor(int fd) {
  HeldLock lock;
  bool closed = false;
  {
    std::lock_guard<std::mutex> held(table_lock);
    Entry* entry = entry_of(fd);
    if (entry == nullptr) return false;
    closed = entry->file == INVALID_HANDLE_VALUE || CloseHandle(entry->file) != 0;
    lock = entry->lock;
    *entry = Entry{};
  }
  // The file is closed before the lock goes: the next writer may then
  // rename over it at once.
  let_go(lock);
  return closed;
}

}  // namespace quillbox::platform
