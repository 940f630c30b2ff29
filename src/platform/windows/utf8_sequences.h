// The characters of UTF-8 text, as the standard streams take them apart:
// where one ends, where a write cuts one short, and bytes that begin none.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillbox::platform {

enum class SequenceKind {
  whole,    // a whole character
  cut,      // the start of a character that the text ends before
  invalid,  // a byte that begins no character (or an overlong, surrogate or
            // out-of-range form)
};

struct Sequence {
  SequenceKind kind;
  std::size_t length;  // whole: the character's bytes; cut: all of the text;
                       // invalid: 1
};

// The sequence at the start of text, which is not empty.
Sequence first_sequence(std::string_view text);

// How many bytes at the end of text begin a character that text cuts short
// (0 to 3).
std::size_t cut_tail(std::string_view text);

}  // namespace quillbox::platform
