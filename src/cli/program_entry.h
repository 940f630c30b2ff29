// The program's entry point: one command per run.
#pragma once

#include <string>
#include <vector>

namespace quillbox::cli {

// Takes the program base name from arguments[0], collects the command, runs
// it and returns the exit status; with no argument after the name it shows
// the help. Arguments are UTF-8; not_text[i]: arguments[i] is not text (see
// CommandWords::not_text), absent entries are text.
int run_program(const std::vector<std::string>& arguments, const std::vector<bool>& not_text = {});

}  // namespace quillbox::cli
