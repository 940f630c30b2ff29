// The help pager: three pages on standard error; the keys 1-3 choose a page,
// any other key leaves.
#pragma once

namespace quillbox::cli {

// On a terminal (standard input), shows page 1 and waits for keys, one at a
// time without echo, until a key other than 1, 2 or 3; the terminal is then
// restored. Otherwise writes pages 1, 2 and 3 in order and returns at once.
// Every page is preceded by the program base name; a newline ends the help.
// Nothing goes to standard output.
void show_help();

}  // namespace quillbox::cli
