#include "platform/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace quillbox::platform {
namespace {

// The rest of a key sequence arrives within this time after its first byte.
constexpr int kSequenceMilliseconds = 50;

constexpr std::array<int, 5> kEndingSignals = {SIGHUP, SIGINT, SIGPIPE, SIGQUIT, SIGTERM};

// Settings to restore from a signal handler, which can reach nothing else.
int saved_fd = -1;
termios saved_settings{};
std::array<struct sigaction, kEndingSignals.size()> saved_actions{};

void restore_and_end(int signal_number) {
  tcsetattr(saved_fd, TCSANOW, &saved_settings);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void catch_ending_signals() {
  struct sigaction action {};
  action.sa_handler = restore_and_end;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &action, &saved_actions[i]);
    // A signal that the caller chose to ignore stays ignored.
    if (saved_actions[i].sa_handler == SIG_IGN) {
      sigaction(kEndingSignals[i], &saved_actions[i], nullptr);
    }
  }
}

void release_ending_signals() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &saved_actions[i], nullptr);
  }
}

bool byte_follows(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&waiting, 1, kSequenceMilliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (waiting.revents & POLLIN) != 0;
}

int read_byte(int fd) {
  unsigned char byte = 0;
  ssize_t got;
  do {
    got = ::read(fd, &byte, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1 ? byte : -1;
}

}  // namespace

bool is_terminal(int stream) {
  return isatty(stream) == 1;
}

KeyMode::KeyMode(int stream) : stream_(stream) {
  termios settings{};
  if (tcgetattr(stream, &settings) != 0) return;
  saved_fd = stream;
  saved_settings = settings;
  catch_ending_signals();
  settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  active_ = tcsetattr(stream, TCSANOW, &settings) == 0;
  if (!active_) release_ending_signals();
}

KeyMode::~KeyMode() {
  if (!active_) return;
  tcsetattr(stream_, TCSANOW, &saved_settings);
  release_ending_signals();
}

int read_key(int stream) {
  const int key = read_byte(stream);
  const bool more = key == 0x1B || key >= 0x80;
  if (more) {
    while (byte_follows(stream) && read_byte(stream) >= 0) {
    }
  }
  return key;
}

}  // namespace quillbox::platform
