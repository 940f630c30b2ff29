#include "cli/program_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <new>
#include <string>

#include "cli/argument_vector.h"
#include "cli/error_output.h"
#include "cli/find_command.h"
#include "cli/program_name.h"

namespace quillbox::cli {
namespace {

// A closed standard stream would let the next file opened take its number,
// and output meant for the stream would land in that file. A closed one is
// held by /dev/null instead: reading it gives nothing, writing to standard
// output fails (it is opened for reading only), standard error goes nowhere.
void hold_closed_standard_streams() {
  constexpr int kModes[] = {O_RDONLY, O_RDONLY, O_WRONLY};
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    const int held = open("/dev/null", kModes[fd]);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

// Collects the command and carries it out; its exit status.
int run_command_line(int argc, char** argv) {
  ArgumentVector vector;
  collect_arguments(argc, argv, vector);
  const int status = vector.status != 0 ? vector.status : find_command(vector, kCommandRows);
  free_arguments(vector);
  return status;
}

}  // namespace

int run_program(int argc, char** argv) {
  hold_closed_standard_streams();
  std::string base_name;
  take_program_name(argc > 0 && argv[0] != nullptr ? argv[0] : "", base_name);
  set_program_base_name(base_name);
  try {
    return run_command_line(argc, argv);
  } catch (const std::bad_alloc&) {
    // Everything the command had begun is undone on the way out: the
    // profile keeps its old contents and no temporary file stays.
    write_error({"\n", program_base_name(), " : out of memory, nothing was changed\n"});
    return 0;
  }
}

}  // namespace quillbox::cli
