// One word from an input stream: the value operand taken from standard input.
#pragma once

#include <optional>
#include <string>

namespace quillbox::cli {

// Skips blanks, then reads the word up to the next blank or the end of the
// input. Nothing after the word is taken: on a file the blank stays unread,
// on a pipe or terminal it is the last byte taken. No length limit. The
// word is given in UTF-8, as platform::text_from_standard_input makes it of
// the bytes. nullopt when the input ends before a word begins, or a read
// fails.
std::optional<std::string> read_standard_input_word(int fd);

}  // namespace quillbox::cli
