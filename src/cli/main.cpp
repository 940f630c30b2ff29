// Entry point of the quillbox program.
#include "cli/program_entry.h"

int main(int argc, char** argv) {
  return quillbox::cli::run_program(argc, argv);
}
