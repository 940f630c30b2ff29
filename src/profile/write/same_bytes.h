// Telling whether the new contents of a profile are its old ones, so that a
// write which changes nothing leaves the profile as it is.
#pragma once

#include <cstdint>

namespace quillbox {

// Do the files open on first and second hold the same bytes from their
// starts to their ends? Both are read from their starts up to the first
// difference (size, the length they are expected to have, bounds the
// memory used); false also when either cannot be read.
bool hold_same_bytes(int first, int second, std::uint64_t size);

}  // namespace quillbox
