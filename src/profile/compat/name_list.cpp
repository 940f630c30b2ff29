#include "profile/compat/name_list.h"

#include <algorithm>
#include <cstring>

namespace quillbox {

NameListWriter::NameListWriter(char* buffer, std::int16_t size)
    : buffer_(buffer), size_(size < 1 ? 0 : static_cast<std::size_t>(size)), room_(size_) {}

NameStored NameListWriter::add(std::string_view name) {
  if (room_ == 0) return NameStored::cut;
  char* position = buffer_ + stored();
  if (name.size() + 1 < room_) {
    std::memcpy(position, name.data(), name.size());
    position[name.size()] = '\0';
    room_ -= name.size() + 1;
    position[name.size() + 1] = '\0';
    return NameStored::whole;
  }
  std::size_t kept = std::min(name.size(), room_ - 1);
  std::memcpy(position, name.data(), kept);
  position[kept] = '\0';
  room_ = 0;
  return kept == name.size() ? NameStored::whole_last : NameStored::cut;
}

void NameListWriter::close() {
  if (room_ > 0) buffer_[stored()] = '\0';
}

}  // namespace quillbox
