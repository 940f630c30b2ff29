// UTF-16 stored without its byte-order mark (as `cmd /u` and iconv write
// it), told from other bytes by how the text begins. No 8-bit text holds a
// NUL byte, and UTF-16 gives every ASCII character one: a text that begins
// with an ASCII character and a NUL beside it, and whose first line feed
// byte is one of UTF-16's line feed (0A 00 little-endian, 00 0A big-endian),
// is UTF-16.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/text_form.h"

namespace quillbox {

// The first line feed byte is looked for in this many bytes of a text's
// start; one more byte, the one beside it, may be needed too.
inline constexpr std::size_t kUnmarkedUtf16Window = 1024;

// How many bytes of a text's start, of which `start` is read, tell whether
// it is UTF-16 without a mark: start.size() when they tell already, more
// (at most kUnmarkedUtf16Window + 1) when further bytes may tell.
std::size_t unmarked_utf16_wanted(std::string_view start);

// The encoding of a text without a byte-order mark that begins with
// `start` (all of it, or at least unmarked_utf16_wanted(start) bytes), when
// that is UTF-16; absent otherwise.
std::optional<TextEncoding> unmarked_utf16(std::string_view start);

}  // namespace quillbox
