// The program's entry point: one command per run.
#pragma once

#include <vector>

namespace quillbox::cli {

// Takes the program base name from argv[0], collects the command, runs it
// and returns the exit status. not_text[i]: argv[i] is not text (see
// ArgumentVector::not_text); absent entries are text.
int run_program(int argc, char** argv, const std::vector<bool>& not_text = {});

}  // namespace quillbox::cli
