// A program that uses the library as any host program would, for the tests
// of what the library does with signals. Through the engine's system-call
// table it refuses unnamed temporary files (as sshfs does), so that every
// write has a named one, and it acts at the moment a write has created its
// temporary file and at the first write into it.
//
//   quillbox_signal_host keeps DIRECTORY
//     With its own SIGTERM handler (which counts and returns) and SIGHUP
//     ignored, applies one edit to DIRECTORY/host.ini; at the first write
//     into the temporary file it sends itself SIGHUP and SIGTERM. Prints one
//     line for each thing that was not as it should be, and ends with
//     status 0 when there was none.
//   quillbox_signal_host threads DIRECTORY
//     Four threads apply an edit each to DIRECTORY/p0.ini ... p3.ini. Once
//     all four temporary files exist, SIGTERM comes; its handler calls
//     quillbox::remove_temporary_files() and ends the process by SIGTERM.
//   quillbox_signal_host storm DIRECTORY THREADS [named]
//     THREADS threads each write DIRECTORY/p<i>.ini until a write fails, its
//     key k=aaaa and k=bbbb in turn; once THREADS writes are done, SIGTERM
//     comes, with the same handler as above. "named" refuses unnamed
//     temporary files; without it the file system decides (FUSE has none).
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <quillbox/quillbox.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/system_calls.h"

namespace {

using quillbox::platform::calls;
using quillbox::platform::real_calls;

constexpr int kThreads = 4;

// What the host does at the two moments of a write.
void (*when_created)() = nullptr;
void (*at_first_write)() = nullptr;

// The temporary file of this thread's write, once it exists.
thread_local int temporary_fd = -1;
thread_local bool written = false;

int openat_without_unnamed_files(int directory, const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  int fd = real_calls().openat(directory, path, flags, mode);
  if (fd >= 0 && (flags & O_CREAT) != 0 && std::strncmp(path, ".quillbox-", 10) == 0) {
    temporary_fd = fd;
    written = false;
    if (when_created != nullptr) when_created();
  }
  return fd;
}

ssize_t write_watched(int fd, const void* buffer, size_t count) {
  if (fd == temporary_fd && !written) {
    written = true;
    if (at_first_write != nullptr) at_first_write();
  }
  return real_calls().write(fd, buffer, count);
}

void pause_milliseconds(long milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000};
  nanosleep(&pause, nullptr);
}

std::vector<std::string> directory_entries(const std::string& path) {
  std::vector<std::string> names;
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr) return names;
  while (const dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(directory);
  return names;
}

std::string file_text(const std::string& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    std::fclose(file);
  }
  return text;
}

// --- keeps: the host's own dispositions and mask hold across apply() ---

volatile sig_atomic_t terminations = 0;
sigset_t mask_before;
int faults = 0;

void count_termination(int) {
  terminations = terminations + 1;
}

void fault(const char* what) {
  std::printf("%s\n", what);
  ++faults;
}

bool same_mask(const sigset_t& a, const sigset_t& b) {
  for (int number = 1; number <= SIGRTMAX; ++number) {
    if (sigismember(&a, number) != sigismember(&b, number)) return false;
  }
  return true;
}

void check_dispositions(const char* when) {
  struct sigaction term {};
  struct sigaction hup {};
  sigaction(SIGTERM, nullptr, &term);
  sigaction(SIGHUP, nullptr, &hup);
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  const std::string moment = when;
  if (term.sa_handler != count_termination) fault(("SIGTERM handler replaced " + moment).c_str());
  if (hup.sa_handler != SIG_IGN) fault(("SIGHUP no longer ignored " + moment).c_str());
  if (!same_mask(mask, mask_before)) fault(("signal mask changed " + moment).c_str());
}

void signal_itself() {
  kill(getpid(), SIGHUP);
  kill(getpid(), SIGTERM);
}

int keeps(const std::string& directory) {
  struct sigaction own {};
  own.sa_handler = count_termination;
  sigemptyset(&own.sa_mask);
  sigaction(SIGTERM, &own, nullptr);
  signal(SIGHUP, SIG_IGN);
  pthread_sigmask(SIG_BLOCK, nullptr, &mask_before);
  when_created = [] { check_dispositions("while the temporary file exists"); };
  at_first_write = signal_itself;

  const std::string profile = directory + "/host.ini";
  quillbox::Edits edits;
  edits.write("Host", "key", "new");
  auto applied = quillbox::apply(profile, edits);
  if (!applied) fault("apply() failed");
  if (terminations != 1) fault("the host's SIGTERM handler did not run once");
  check_dispositions("after apply()");
  if (file_text(profile) != "[Host]\nkey=new\n") fault("the profile does not hold the edit");
  if (directory_entries(directory) != std::vector<std::string>{"host.ini"}) {
    fault("a file other than the profile is in the directory");
  }
  return faults == 0 ? 0 : 1;
}

// --- threads: the documented clean-up removes the files of every thread ---

std::atomic<int> arrived{0};

void clean_up_and_end(int signal_number) {
  quillbox::remove_temporary_files();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Each thread waits here with its temporary file created until all have
// one; the last to come sends SIGTERM.
void meet_the_others() {
  if (arrived.fetch_add(1) + 1 == kThreads) kill(getpid(), SIGTERM);
  for (int waited = 0; waited < 10000; waited += 10) pause_milliseconds(10);
}

int threads(const std::string& directory) {
  struct sigaction own {};
  own.sa_handler = clean_up_and_end;
  sigemptyset(&own.sa_mask);
  sigaction(SIGTERM, &own, nullptr);
  at_first_write = meet_the_others;

  std::vector<std::thread> writers;
  for (int i = 0; i < kThreads; ++i) {
    writers.emplace_back([&directory, i] {
      quillbox::Edits edits;
      edits.write("S", "k", "new");
      (void)quillbox::apply(directory + "/p" + std::to_string(i) + ".ini", edits);
    });
  }
  for (std::thread& writer : writers) writer.join();
  std::printf("no signal ended the host (%d writers met)\n", arrived.load());
  return 1;
}

// --- storm: many threads writing when the clean-up comes ---

std::atomic<int> writes_done{0};

// Writes until a write fails, as it does once the clean-up has begun.
void write_in_turn(const std::string& profile, int writers) {
  for (int round = 0;; ++round) {
    quillbox::Edits edits;
    edits.write("S", "k", round % 2 == 0 ? "bbbb" : "aaaa");
    auto applied = quillbox::apply(profile, edits);
    if (!applied) {
      std::printf("%s\n", applied.message().c_str());
      return;
    }
    if (writes_done.fetch_add(1) + 1 == writers) kill(getpid(), SIGTERM);
  }
}

int storm(const std::string& directory, int writers) {
  struct sigaction own {};
  own.sa_handler = clean_up_and_end;
  sigemptyset(&own.sa_mask);
  sigaction(SIGTERM, &own, nullptr);
  std::vector<std::thread> running;
  for (int i = 0; i < writers; ++i) {
    running.emplace_back(write_in_turn, directory + "/p" + std::to_string(i) + ".ini", writers);
  }
  for (std::thread& writer : running) writer.join();
  std::printf("no signal ended the host (%d writes done)\n", writes_done.load());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "storm" && (argc == 4 || argc == 5)) {
    if (argc == 5 && std::strcmp(argv[4], "named") == 0) {
      calls().openat = openat_without_unnamed_files;
    }
    return storm(argv[2], std::atoi(argv[3]));
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: quillbox_signal_host keeps|threads DIRECTORY\n"
                 "       quillbox_signal_host storm DIRECTORY THREADS [named]\n");
    return 2;
  }
  calls().openat = openat_without_unnamed_files;
  calls().write = write_watched;
  if (mode == "keeps") return keeps(argv[2]);
  if (mode == "threads") return threads(argv[2]);
  std::fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
