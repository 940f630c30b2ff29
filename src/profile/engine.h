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

// The same dump into output, so that the caller can check and flush it.
std::int16_t print_profile_section_to(const char* section, const char* file, LineWriter& output);

// The rewrite pass: applies one write request in `mode` while copying input
// to output. Neither opens, closes nor flushes the streams.
std::int16_t rewrite_profile(LineReader& input, LineWriter& output, const char* section,
                             const char* key, const char* value, std::int16_t mode);

// Writes line[0, first_non_blank) to output.
void copy_leading_blanks(std::string_view line, std::size_t first_non_blank, LineWriter& output);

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

// Runs `pass` over the profile's old contents and safely replaces the profile
// with what it wrote (locked, atomic, permissions kept). A missing profile is
// passed as empty input when `create_missing` is set, and is then created;
// otherwise a missing profile gives 0. 0 on any failure, with every file left
// as it was.
std::int16_t replace_profile_through(const char* path, const ProfilePass& pass,
                                     bool create_missing);

}  // namespace quillbox
