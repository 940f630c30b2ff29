// Runs a program and writes its peak resident memory (in KiB) to a file.
// A child forked from a large test process would report that process's
// memory as its own peak, so the tests start the program through this small
// one instead.
//   peak_memory REPORT PROGRAM ARGV0 [ARGS...]
// Ends as the program ended: with its exit status, or by its signal.
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4) return 125;
  pid_t pid = fork();
  if (pid < 0) return 125;
  if (pid == 0) {
    execv(argv[2], argv + 3);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return 125;
  FILE* report = fopen(argv[1], "w");
  if (report != NULL) {
    fprintf(report, "%ld\n", usage.ru_maxrss);
    fclose(report);
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
