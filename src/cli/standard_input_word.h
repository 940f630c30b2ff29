// One word from an input stream: the value operand taken from standard input.
#pragma once

#include <string>

namespace quillbox::cli {

// Skips blanks, then reads the word up to (not including) the next blank,
// which stays unread, or up to the end of the input. No length limit. False
// when the input ends before a word begins, or a read fails.
bool read_standard_input_word(int fd, std::string& word);

}  // namespace quillbox::cli
