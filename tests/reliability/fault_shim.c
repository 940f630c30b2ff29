// A preloaded library for tests: makes one chosen system call of the program
// fail, so that a test can check what the program leaves behind.
//
// It is configured through the environment of the program it is loaded into
// (the program itself reads none):
//   QUILLBOX_FAULT_CALL   the call to fail: open, flock, read, write, fsync,
//                         close, rename, unlink, fchmod, fchown, link, stat,
//                         lstat, fstat, readlink
//   QUILLBOX_FAULT_NTH    which call of that kind fails, counted from 1
//   QUILLBOX_FAULT_STICKY "1": that call and every later one of its kind fail
//   QUILLBOX_FAULT_ERRNO  the error number reported (default EIO)
//   QUILLBOX_FAULT_COUNTS a file that receives, at exit, one line per kind of
//                         call: its name and how often it was made
//   QUILLBOX_FAULT_LOG    a file that receives one line for each failed call
// A failed close still closes the descriptor, as Linux does on EIO.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

enum call_kind {
  k_open,
  k_flock,
  k_read,
  k_write,
  k_fsync,
  k_close,
  k_rename,
  k_unlink,
  k_fchmod,
  k_fchown,
  k_link,
  k_stat,
  k_lstat,
  k_fstat,
  k_readlink,
  k_count
};

static const char* const kind_names[k_count] = {
    "open",   "flock",  "read", "write", "fsync", "close", "rename",   "unlink",
    "fchmod", "fchown", "link", "stat",  "lstat", "fstat", "readlink",
};

static long calls_made[k_count];
static int configured;
static int fault_kind = -1;
static long fault_nth;
static int fault_sticky;
static int fault_errno = EIO;

static void* next_symbol(const char* name) {
  return dlsym(RTLD_NEXT, name);
}

static void configure(void) {
  if (configured) return;
  configured = 1;
  const char* call = getenv("QUILLBOX_FAULT_CALL");
  const char* nth = getenv("QUILLBOX_FAULT_NTH");
  const char* sticky = getenv("QUILLBOX_FAULT_STICKY");
  const char* number = getenv("QUILLBOX_FAULT_ERRNO");
  if (call != NULL && nth != NULL) {
    for (int kind = 0; kind < k_count; ++kind) {
      if (strcmp(call, kind_names[kind]) == 0) fault_kind = kind;
    }
    fault_nth = atol(nth);
  }
  fault_sticky = sticky != NULL && strcmp(sticky, "1") == 0;
  if (number != NULL) fault_errno = atoi(number);
}

// Appends one line to the log file with the real calls, so that logging
// neither counts nor fails.
static void log_line(const char* text) {
  const char* path = getenv("QUILLBOX_FAULT_LOG");
  if (path == NULL) return;
  int (*real_open)(const char*, int, ...) = next_symbol("open");
  ssize_t (*real_write)(int, const void*, size_t) = next_symbol("write");
  int (*real_close)(int) = next_symbol("close");
  int fd = real_open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t ignored = real_write(fd, text, strlen(text));
  (void)ignored;
  real_close(fd);
}

static void describe_fd(int fd, char* out, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t (*real_readlink)(const char*, char*, size_t) = next_symbol("readlink");
  ssize_t got = real_readlink(link, out, size - 1);
  if (got < 0) got = 0;
  out[got] = '\0';
}

// Counts the call and decides whether it fails; the failure is logged with
// what the call was about (a path, or what a descriptor refers to).
static int should_fail(enum call_kind kind, const char* path, int fd) {
  configure();
  long nth = ++calls_made[kind];
  if ((int)kind != fault_kind) return 0;
  if (nth != fault_nth && !(fault_sticky && nth > fault_nth)) return 0;
  char target[512] = "";
  if (path != NULL) {
    snprintf(target, sizeof target, "%s", path);
  } else if (fd >= 0) {
    describe_fd(fd, target, sizeof target);
  }
  char line[700];
  snprintf(line, sizeof line, "%s #%ld fd=%d %s\n", kind_names[kind], nth, fd, target);
  log_line(line);
  return 1;
}

static int fail(void) {
  errno = fault_errno;
  return -1;
}

__attribute__((destructor)) static void write_counts(void) {
  const char* path = getenv("QUILLBOX_FAULT_COUNTS");
  if (path == NULL) return;
  int (*real_open)(const char*, int, ...) = next_symbol("open");
  ssize_t (*real_write)(int, const void*, size_t) = next_symbol("write");
  int (*real_close)(int) = next_symbol("close");
  int fd = real_open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  for (int kind = 0; kind < k_count; ++kind) {
    char line[64];
    int length = snprintf(line, sizeof line, "%s %ld\n", kind_names[kind], calls_made[kind]);
    ssize_t ignored = real_write(fd, line, (size_t)length);
    (void)ignored;
  }
  real_close(fd);
}

static mode_t mode_argument(int flags, va_list arguments) {
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    return (mode_t)va_arg(arguments, int);
  }
  return 0;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (should_fail(k_open, path, -1)) return fail();
  int (*real)(const char*, int, ...) = next_symbol("open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (should_fail(k_open, path, -1)) return fail();
  int (*real)(const char*, int, ...) = next_symbol("open64");
  return real(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (should_fail(k_open, path, -1)) return fail();
  int (*real)(int, const char*, int, ...) = next_symbol("openat");
  return real(directory, path, flags, mode);
}

int flock(int fd, int operation) {
  if (should_fail(k_flock, NULL, fd)) return fail();
  int (*real)(int, int) = next_symbol("flock");
  return real(fd, operation);
}

ssize_t read(int fd, void* buffer, size_t count) {
  if (should_fail(k_read, NULL, fd)) return fail();
  ssize_t (*real)(int, void*, size_t) = next_symbol("read");
  return real(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  if (should_fail(k_write, NULL, fd)) return fail();
  ssize_t (*real)(int, const void*, size_t) = next_symbol("write");
  return real(fd, buffer, count);
}

int fsync(int fd) {
  if (should_fail(k_fsync, NULL, fd)) return fail();
  int (*real)(int) = next_symbol("fsync");
  return real(fd);
}

int fdatasync(int fd) {
  if (should_fail(k_fsync, NULL, fd)) return fail();
  int (*real)(int) = next_symbol("fdatasync");
  return real(fd);
}

int close(int fd) {
  int fails = should_fail(k_close, NULL, fd);
  int (*real)(int) = next_symbol("close");
  int result = real(fd);
  return fails ? fail() : result;
}

int rename(const char* from, const char* to) {
  if (should_fail(k_rename, from, -1)) return fail();
  int (*real)(const char*, const char*) = next_symbol("rename");
  return real(from, to);
}

int renameat(int from_directory, const char* from, int to_directory, const char* to) {
  if (should_fail(k_rename, from, -1)) return fail();
  int (*real)(int, const char*, int, const char*) = next_symbol("renameat");
  return real(from_directory, from, to_directory, to);
}

int unlink(const char* path) {
  if (should_fail(k_unlink, path, -1)) return fail();
  int (*real)(const char*) = next_symbol("unlink");
  return real(path);
}

int unlinkat(int directory, const char* path, int flags) {
  if (should_fail(k_unlink, path, -1)) return fail();
  int (*real)(int, const char*, int) = next_symbol("unlinkat");
  return real(directory, path, flags);
}

int fchmod(int fd, mode_t mode) {
  if (should_fail(k_fchmod, NULL, fd)) return fail();
  int (*real)(int, mode_t) = next_symbol("fchmod");
  return real(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  if (should_fail(k_fchown, NULL, fd)) return fail();
  int (*real)(int, uid_t, gid_t) = next_symbol("fchown");
  return real(fd, owner, group);
}

int link(const char* from, const char* to) {
  if (should_fail(k_link, to, -1)) return fail();
  int (*real)(const char*, const char*) = next_symbol("link");
  return real(from, to);
}

int linkat(int from_directory, const char* from, int to_directory, const char* to, int flags) {
  if (should_fail(k_link, to, -1)) return fail();
  int (*real)(int, const char*, int, const char*, int) = next_symbol("linkat");
  return real(from_directory, from, to_directory, to, flags);
}

int stat(const char* path, struct stat* status) {
  if (should_fail(k_stat, path, -1)) return fail();
  int (*real)(const char*, struct stat*) = next_symbol("stat");
  return real(path, status);
}

int lstat(const char* path, struct stat* status) {
  if (should_fail(k_lstat, path, -1)) return fail();
  int (*real)(const char*, struct stat*) = next_symbol("lstat");
  return real(path, status);
}

int fstat(int fd, struct stat* status) {
  if (should_fail(k_fstat, NULL, fd)) return fail();
  int (*real)(int, struct stat*) = next_symbol("fstat");
  return real(fd, status);
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
  if (should_fail(k_readlink, path, -1)) return fail();
  ssize_t (*real)(const char*, char*, size_t) = next_symbol("readlink");
  return real(path, buffer, size);
}
