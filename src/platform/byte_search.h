// The search for one byte that the line reader and the copy of unchanged
// lines make over whole blocks of a profile: memchr, as fast on every
// system. glibc's memchr scans many bytes at a step; Windows' msvcrt.dll
// scans one at a time, which a large profile pays for on every read.
#pragma once

#include <cstddef>

namespace quillbox::platform {

// The first `byte` among the `size` bytes at `text`; nullptr when there is
// none. Reads no byte outside them.
const char* find_byte(const char* text, std::size_t size, char byte);

}  // namespace quillbox::platform
