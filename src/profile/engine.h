// The engine's own interface between its parts: the passes over a
// profile's lines. Not installed: its argument types are the engine's
// internal streams.
#pragma once

#include <quillbox/profile.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <new>
#include <string_view>

namespace quillbox {

class LineReader;
class LineWriter;

// The clean-up pass; result is the new contents' size in bytes (16 bits).
std::int16_t copy_without_comments(LineReader& input, LineWriter& output);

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

// A pass over a profile's old contents that writes its new contents. It sets
// `ok` to false to abandon the replacement (nothing then changes).
using ProfilePass = std::function<std::int16_t(LineReader& input, LineWriter& output, bool& ok)>;

}  // namespace quillbox
