// Entry point of the quillbox program.
#include <string>
#include <vector>

#include "cli/program_entry.h"

#ifdef _WIN32
#include "platform/program_arguments.h"

// Windows hands the words over as UTF-16; inside they are UTF-8.
int wmain(int argc, wchar_t** argv) {
  const quillbox::platform::Utf8Arguments arguments =
      quillbox::platform::utf8_arguments(argc, argv);
  return quillbox::cli::run_program(arguments.words, arguments.not_text);
}
#else
int main(int argc, char** argv) {
  return quillbox::cli::run_program(std::vector<std::string>(argv, argv + argc));
}
#endif
