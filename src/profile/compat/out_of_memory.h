// How the functions of <quillbox/profile.h> meet memory that runs out.
#pragma once

#include <cerrno>
#include <cstdint>
#include <new>

namespace quillbox {

// Runs call(); memory that runs out on the way gives 0 instead, with errno
// set to ENOMEM. Every file is then as it was: a replacement under way is
// abandoned, and its temporary file removed, as the call unwinds.
template <typename Call>
std::int16_t zero_when_out_of_memory(Call call) noexcept {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return 0;
  }
}

}  // namespace quillbox
