#include "cli/cli_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace quillbox::test {

std::string fixture(const std::string& name) {
  std::ifstream stream(std::string(QUILLBOX_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream contents;
  contents << stream.rdbuf();
  return contents.str();
}

ColorsDir::ColorsDir() {
  write("colors.ini", fixture("colors.ini"));
}

ProgramResult run_in(const TempDir& dir, std::vector<std::string> args,
                     std::optional<std::string> input) {
  return run_program({.args = std::move(args), .input = std::move(input), .directory = dir.path()});
}

std::string all_help_pages(const std::string& base_name) {
  std::string text;
  for (const char* page : {"help_page_1.txt", "help_page_2.txt", "help_page_3.txt"}) {
    text += base_name + fixture(page);
  }
  return text + "\n";
}

int exec_raw(const std::vector<std::string>& argv, int stdout_fd, const std::string& directory) {
  std::vector<std::string> words = argv;
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  const char* program = QUILLBOX_PROGRAM;
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 2);
    if (stdout_fd >= 0) {
      dup2(stdout_fd, 1);
    } else {
      close(1);
    }
    if (chdir(directory.c_str()) != 0) _exit(127);
    char* no_environment[] = {nullptr};
    execve(program, pointers.data(), no_environment);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace quillbox::test
