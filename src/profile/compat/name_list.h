// Fills a caller's buffer with a NameList: names one after another, each
// followed by a NUL, the list closed by one more NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillbox {

// How a name went into the list.
enum class NameStored {
  whole,       // name and NUL stored, and a closing NUL after them
  whole_last,  // name and NUL stored; its NUL is the buffer's last byte
  cut,         // only the name's first characters fit; its NUL is the last byte
};

class NameListWriter {
 public:
  // buffer holds size bytes; size >= 1.
  NameListWriter(char* buffer, std::int16_t size);

  // Stores name at the current position. After whole_last or cut the buffer
  // is full and every further name is cut to nothing.
  NameStored add(std::string_view name);

  // No room for another name: the closing NUL (if any) is the last byte.
  bool full() const { return room_ <= 1; }

  // Stores the closing empty name at the current position, if there is room.
  void close();

  // Bytes used: every name with its NUL, the closing NUL not counted.
  std::size_t stored() const { return size_ - room_; }

 private:
  char* buffer_;
  std::size_t size_;
  std::size_t room_;
};

}  // namespace quillbox
