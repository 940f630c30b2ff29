// A preloaded library for tests: makes chosen system calls of the program
// fail, so that a test can check what the program leaves behind.
//
// It is configured through the environment of the program it is loaded into
// (the program itself reads none):
//   QUILLBOX_FAULT_CALL   the calls to fail: one kind, or several separated by
//                         commas, each optionally followed by ":ERRNO" for an
//                         error number of its own. Kinds: open, flock, read,
//                         write, fsync, close, rename, unlink, fchmod, fchown,
//                         link, stat, lstat, fstat, readlink, openat, fstatat,
//                         linkat, renameat, renameat2, unlinkat, flistxattr,
//                         fgetxattr, fsetxattr, lseek, ioctl, fcntl, and tmpfile: an open or
//                         openat whose flags hold O_TMPFILE (counted as that
//                         open or openat too)
//   QUILLBOX_FAULT_NTH    which call of each chosen kind fails, counted from 1
//   QUILLBOX_FAULT_STICKY "1": that call and every later one of its kind fail
//   QUILLBOX_FAULT_ERRNO  the error number reported (default EIO)
//   QUILLBOX_FAULT_COUNTS a file that receives, at exit, one line per kind of
//                         call: its name and how often it was made
//   QUILLBOX_FAULT_LOG    a file that receives one line for each failed call
// Each call is counted under the name the program called it by: an openat
// is an "openat", never an "open". A failed close still closes the
// descriptor, as Linux does on EIO.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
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
  k_openat,
  k_fstatat,
  k_linkat,
  k_renameat,
  k_renameat2,
  k_unlinkat,
  k_flistxattr,
  k_fgetxattr,
  k_fsetxattr,
  k_lseek,
  k_ioctl,
  k_fcntl,
  k_tmpfile,
  k_count
};

static const char* const kind_names[k_count] = {
    "open",       "flock",     "read",      "write",  "fsync",    "close",     "rename",
    "unlink",     "fchmod",    "fchown",    "link",   "stat",     "lstat",     "fstat",
    "readlink",   "openat",    "fstatat",   "linkat", "renameat", "renameat2", "unlinkat",
    "flistxattr", "fgetxattr", "fsetxattr", "lseek",  "ioctl",    "fcntl",     "tmpfile",
};

static long calls_made[k_count];
static int configured;
static int fault_chosen[k_count];
static int fault_errno[k_count];
static long fault_nth;
static int fault_sticky;

static void* next_symbol(const char* name) {
  return dlsym(RTLD_NEXT, name);
}

// Chooses the kind named by one entry of QUILLBOX_FAULT_CALL ("name" or
// "name:errno"), given with its length.
static void choose(const char* entry, size_t length, int default_errno) {
  const char* colon = memchr(entry, ':', length);
  size_t name_length = colon != NULL ? (size_t)(colon - entry) : length;
  for (int kind = 0; kind < k_count; ++kind) {
    if (strlen(kind_names[kind]) != name_length) continue;
    if (strncmp(entry, kind_names[kind], name_length) != 0) continue;
    fault_chosen[kind] = 1;
    fault_errno[kind] = colon != NULL ? atoi(colon + 1) : default_errno;
  }
}

static void configure(void) {
  if (configured) return;
  configured = 1;
  const char* call = getenv("QUILLBOX_FAULT_CALL");
  const char* nth = getenv("QUILLBOX_FAULT_NTH");
  const char* sticky = getenv("QUILLBOX_FAULT_STICKY");
  const char* number = getenv("QUILLBOX_FAULT_ERRNO");
  int default_errno = number != NULL ? atoi(number) : EIO;
  if (call != NULL && nth != NULL) {
    for (const char* entry = call; *entry != '\0';) {
      size_t length = strcspn(entry, ",");
      choose(entry, length, default_errno);
      entry += length;
      if (*entry == ',') ++entry;
    }
    fault_nth = atol(nth);
  }
  fault_sticky = sticky != NULL && strcmp(sticky, "1") == 0;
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
  if (!fault_chosen[kind]) return 0;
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

static int fail(int kind) {
  errno = fault_errno[kind];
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

// Counts an open of either kind, and as "tmpfile" too when its flags ask for
// an unnamed file; the kind that fails, if any.
static int failing_open(enum call_kind kind, const char* path, int flags) {
  int tmpfile_fails = 0;
  if ((flags & O_TMPFILE) == O_TMPFILE) tmpfile_fails = should_fail(k_tmpfile, path, -1);
  int open_fails = should_fail(kind, path, -1);
  if (tmpfile_fails) return k_tmpfile;
  return open_fails ? (int)kind : -1;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  int failing = failing_open(k_open, path, flags);
  if (failing >= 0) return fail(failing);
  int (*real)(const char*, int, ...) = next_symbol("open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  int failing = failing_open(k_open, path, flags);
  if (failing >= 0) return fail(failing);
  int (*real)(const char*, int, ...) = next_symbol("open64");
  return real(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  int failing = failing_open(k_openat, path, flags);
  if (failing >= 0) return fail(failing);
  int (*real)(int, const char*, int, ...) = next_symbol("openat");
  return real(directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  int failing = failing_open(k_openat, path, flags);
  if (failing >= 0) return fail(failing);
  int (*real)(int, const char*, int, ...) = next_symbol("openat64");
  return real(directory, path, flags, mode);
}

int flock(int fd, int operation) {
  if (should_fail(k_flock, NULL, fd)) return fail(k_flock);
  int (*real)(int, int) = next_symbol("flock");
  return real(fd, operation);
}

ssize_t read(int fd, void* buffer, size_t count) {
  if (should_fail(k_read, NULL, fd)) return fail(k_read);
  ssize_t (*real)(int, void*, size_t) = next_symbol("read");
  return real(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  if (should_fail(k_write, NULL, fd)) return fail(k_write);
  ssize_t (*real)(int, const void*, size_t) = next_symbol("write");
  return real(fd, buffer, count);
}

int fsync(int fd) {
  if (should_fail(k_fsync, NULL, fd)) return fail(k_fsync);
  int (*real)(int) = next_symbol("fsync");
  return real(fd);
}

int fdatasync(int fd) {
  if (should_fail(k_fsync, NULL, fd)) return fail(k_fsync);
  int (*real)(int) = next_symbol("fdatasync");
  return real(fd);
}

int close(int fd) {
  int fails = should_fail(k_close, NULL, fd);
  int (*real)(int) = next_symbol("close");
  int result = real(fd);
  return fails ? fail(k_close) : result;
}

int rename(const char* from, const char* to) {
  if (should_fail(k_rename, from, -1)) return fail(k_rename);
  int (*real)(const char*, const char*) = next_symbol("rename");
  return real(from, to);
}

int renameat(int from_directory, const char* from, int to_directory, const char* to) {
  if (should_fail(k_renameat, from, -1)) return fail(k_renameat);
  int (*real)(int, const char*, int, const char*) = next_symbol("renameat");
  return real(from_directory, from, to_directory, to);
}

int renameat2(int from_directory, const char* from, int to_directory, const char* to,
              unsigned int flags) {
  if (should_fail(k_renameat2, from, -1)) return fail(k_renameat2);
  int (*real)(int, const char*, int, const char*, unsigned int) = next_symbol("renameat2");
  return real(from_directory, from, to_directory, to, flags);
}

int unlink(const char* path) {
  if (should_fail(k_unlink, path, -1)) return fail(k_unlink);
  int (*real)(const char*) = next_symbol("unlink");
  return real(path);
}

int unlinkat(int directory, const char* path, int flags) {
  if (should_fail(k_unlinkat, path, -1)) return fail(k_unlinkat);
  int (*real)(int, const char*, int) = next_symbol("unlinkat");
  return real(directory, path, flags);
}

int fchmod(int fd, mode_t mode) {
  if (should_fail(k_fchmod, NULL, fd)) return fail(k_fchmod);
  int (*real)(int, mode_t) = next_symbol("fchmod");
  return real(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  if (should_fail(k_fchown, NULL, fd)) return fail(k_fchown);
  int (*real)(int, uid_t, gid_t) = next_symbol("fchown");
  return real(fd, owner, group);
}

int link(const char* from, const char* to) {
  if (should_fail(k_link, to, -1)) return fail(k_link);
  int (*real)(const char*, const char*) = next_symbol("link");
  return real(from, to);
}

int linkat(int from_directory, const char* from, int to_directory, const char* to, int flags) {
  if (should_fail(k_linkat, to, -1)) return fail(k_linkat);
  int (*real)(int, const char*, int, const char*, int) = next_symbol("linkat");
  return real(from_directory, from, to_directory, to, flags);
}

int stat(const char* path, struct stat* status) {
  if (should_fail(k_stat, path, -1)) return fail(k_stat);
  int (*real)(const char*, struct stat*) = next_symbol("stat");
  return real(path, status);
}

int lstat(const char* path, struct stat* status) {
  if (should_fail(k_lstat, path, -1)) return fail(k_lstat);
  int (*real)(const char*, struct stat*) = next_symbol("lstat");
  return real(path, status);
}

int fstat(int fd, struct stat* status) {
  if (should_fail(k_fstat, NULL, fd)) return fail(k_fstat);
  int (*real)(int, struct stat*) = next_symbol("fstat");
  return real(fd, status);
}

int fstatat(int directory, const char* path, struct stat* status, int flags) {
  if (should_fail(k_fstatat, path, -1)) return fail(k_fstatat);
  int (*real)(int, const char*, struct stat*, int) = next_symbol("fstatat");
  return real(directory, path, status, flags);
}

int fstatat64(int directory, const char* path, struct stat64* status, int flags) {
  if (should_fail(k_fstatat, path, -1)) return fail(k_fstatat);
  int (*real)(int, const char*, struct stat64*, int) = next_symbol("fstatat64");
  return real(directory, path, status, flags);
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
  if (should_fail(k_readlink, path, -1)) return fail(k_readlink);
  ssize_t (*real)(const char*, char*, size_t) = next_symbol("readlink");
  return real(path, buffer, size);
}

ssize_t flistxattr(int fd, char* list, size_t size) {
  if (should_fail(k_flistxattr, NULL, fd)) return fail(k_flistxattr);
  ssize_t (*real)(int, char*, size_t) = next_symbol("flistxattr");
  return real(fd, list, size);
}

ssize_t fgetxattr(int fd, const char* name, void* value, size_t size) {
  if (should_fail(k_fgetxattr, NULL, fd)) return fail(k_fgetxattr);
  ssize_t (*real)(int, const char*, void*, size_t) = next_symbol("fgetxattr");
  return real(fd, name, value, size);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  if (should_fail(k_fsetxattr, NULL, fd)) return fail(k_fsetxattr);
  int (*real)(int, const char*, const void*, size_t, int) = next_symbol("fsetxattr");
  return real(fd, name, value, size, flags);
}

off_t lseek(int fd, off_t offset, int whence) {
  if (should_fail(k_lseek, NULL, fd)) return fail(k_lseek);
  off_t (*real)(int, off_t, int) = next_symbol("lseek");
  return real(fd, offset, whence);
}

off64_t lseek64(int fd, off64_t offset, int whence) {
  if (should_fail(k_lseek, NULL, fd)) return fail(k_lseek);
  off64_t (*real)(int, off64_t, int) = next_symbol("lseek64");
  return real(fd, offset, whence);
}

// Declared as glibc declares it; every request the program makes passes one
// pointer.
int ioctl(int fd, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (should_fail(k_ioctl, NULL, fd)) return fail(k_ioctl);
  int (*real)(int, unsigned long, ...) = next_symbol("ioctl");
  return real(fd, request, argument);
}

// Declared as glibc declares it; the argument is taken as a pointer, which
// also carries the integers of the other commands, as glibc itself does.
static int failing_fcntl(const char* name, int fd, int command, void* argument) {
  if (should_fail(k_fcntl, NULL, fd)) return fail(k_fcntl);
  int (*real)(int, int, ...) = next_symbol(name);
  return real(fd, command, argument);
}

int fcntl(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  return failing_fcntl("fcntl", fd, command, argument);
}

int fcntl64(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  return failing_fcntl("fcntl64", fd, command, argument);
}
