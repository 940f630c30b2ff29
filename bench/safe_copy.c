/* The floor of a safe write: copies FILE to a new file beside it, syncs the
 * copy to the disk and renames it over FILE. Usage: quillbox_safe_copy FILE.
 * Exit status 0 when FILE was replaced, 1 otherwise. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kBlockSize = 128 * 1024, kNameSize = 4096 };

static char block[kBlockSize];

/* Writes all count bytes of data to fd; 0 on failure. */
static int write_all(int fd, const char* data, size_t count) {
  while (count > 0) {
    ssize_t put = write(fd, data, count);
    if (put <= 0) return 0;
    data += put;
    count -= (size_t)put;
  }
  return 1;
}

/* Copies everything from input to output; 0 on failure. */
static int copy_all(int input, int output) {
  for (;;) {
    ssize_t got = read(input, block, sizeof block);
    if (got == 0) return 1;
    if (got < 0 || !write_all(output, block, (size_t)got)) return 0;
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: quillbox_safe_copy FILE\n", stderr);
    return 1;
  }
  char scratch[kNameSize];
  if (snprintf(scratch, sizeof scratch, "%s.floor-tmp", argv[1]) >= (int)sizeof scratch) return 1;
  int input = open(argv[1], O_RDONLY);
  if (input < 0) return 1;
  struct stat status;
  if (fstat(input, &status) != 0) return 1;
  int output = open(scratch, O_WRONLY | O_CREAT | O_TRUNC, status.st_mode & 07777);
  if (output < 0) return 1;
  int ok = copy_all(input, output) && fsync(output) == 0;
  ok = close(output) == 0 && ok;
  close(input);
  if (!ok || rename(scratch, argv[1]) != 0) {
    unlink(scratch);
    return 1;
  }
  return 0;
}
