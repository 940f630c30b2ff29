// The program's entry point: one command per run.
#pragma once

namespace quillbox::cli {

// Takes the program base name from argv[0], collects the command, runs it
// and returns the exit status.
int run_program(int argc, char** argv);

}  // namespace quillbox::cli
