#include "profile/write/same_bytes.h"

#include <cstring>
#include <memory>

#include "platform/platform.h"

namespace quillbox {
namespace {

constexpr std::size_t kLargestBlock = 256 * 1024;

// Reads until count bytes are in or the file ends: the number read, or -1
// on failure.
ssize_t read_full(int fd, char* buffer, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    ssize_t some = platform::read_some(fd, buffer + got, count - got);
    if (some < 0) return -1;
    if (some == 0) break;
    got += static_cast<std::size_t>(some);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

bool hold_same_bytes(int first, int second, std::uint64_t size) {
  if (!platform::rewind(first) || !platform::rewind(second)) return false;
  // One byte more than expected: a file of that size ends within the block.
  const std::size_t block =
      size < kLargestBlock ? static_cast<std::size_t>(size) + 1 : kLargestBlock;
  // Not zeroed: only the bytes read are looked at.
  std::unique_ptr<char[]> ours(new char[block]);
  std::unique_ptr<char[]> theirs(new char[block]);
  for (;;) {
    ssize_t got = read_full(first, ours.get(), block);
    if (got < 0 || read_full(second, theirs.get(), block) != got) return false;
    if (std::memcmp(ours.get(), theirs.get(), static_cast<std::size_t>(got)) != 0) return false;
    if (static_cast<std::size_t>(got) < block) return true;
  }
}

}  // namespace quillbox
