// The engine's own interface between its parts: the passes over a
// profile's lines. Not installed: its argument types are the engine's
// internal streams.
#pragma once

#include <cstdint>
#include <functional>

namespace quillbox {

class LineReader;
class LineWriter;

// The clean-up pass; result is the new contents' size in bytes (16 bits).
std::int16_t copy_without_comments(LineReader& input, LineWriter& output);

// A pass over a profile's old contents that writes its new contents. It sets
// `ok` to false to abandon the replacement (nothing then changes).
using ProfilePass = std::function<std::int16_t(LineReader& input, LineWriter& output, bool& ok)>;

}  // namespace quillbox
