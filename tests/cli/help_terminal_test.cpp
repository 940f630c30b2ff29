// The help pager on a terminal: a pseudo-terminal stands in for the keyboard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "cli/cli_support.h"

namespace quillbox::test {
namespace {

constexpr int kWaitMilliseconds = 10000;

// The program running `help` with the terminal's far end as its standard
// input and a pipe as its standard error.
class PagerOnTerminal {
 public:
  PagerOnTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (terminal_ < 0 || tcgetattr(terminal_, &before_) != 0) return;
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return;
    pid_ = start({.args = {"help"},
                  .argv0 = "quillbox",
                  .out = OutputTarget::discard,
                  .err = OutputTarget::descriptor,
                  .err_descriptor = err[1],
                  .input_descriptor = terminal_,
                  .new_session = true});
    close(err[1]);
    err_ = err[0];
  }

  ~PagerOnTerminal() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      finish(pid_);
    }
    for (int fd : {master_, terminal_, err_}) {
      if (fd >= 0) close(fd);
    }
  }

  bool started() const { return pid_ > 0; }

  // Reads standard error until it holds `size` bytes in all (or it ends, or
  // time runs out).
  const std::string& wait_for(std::size_t size) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    while (err_text_.size() < size && err_ >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd waiting{err_, POLLIN, 0};
      if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
      char chunk[4096];
      const ssize_t got = read(err_, chunk, sizeof chunk);
      if (got <= 0) break;
      err_text_.append(chunk, static_cast<std::size_t>(got));
    }
    return err_text_;
  }

  void press(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The exit status, or 128 + the signal that ended the program; -1 when it
  // did not end in time (it is killed then).
  int wait_for_end() {
    const Outcome outcome = finish(pid_, kWaitMilliseconds / 1000.0);
    ended_ = true;
    if (outcome.timed_out) return -1;
    return outcome.signal != 0 ? 128 + outcome.signal : outcome.status;
  }

  void send_signal(int signal_number) { kill(pid_, signal_number); }

  // Stops reading standard error, as a pager that was quit would.
  void close_error_output() {
    close(err_);
    err_ = -1;
  }

  // The terminal has the settings it had before the program started.
  void expect_restored() const {
    termios after{};
    ASSERT_EQ(tcgetattr(terminal_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before_.c_cc[VTIME]);
  }

  // Bytes typed but not read, which the shell would read next.
  int unread_input() const {
    int waiting = -1;
    ioctl(terminal_, FIONREAD, &waiting);
    return waiting;
  }

 private:
  int master_ = -1;
  int terminal_ = -1;
  int err_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  termios before_{};
  std::string err_text_;
};

std::string page(int number) {
  return "quillbox" + fixture("help_page_" + std::to_string(number) + ".txt");
}

TEST(HelpOnTerminal, DigitsChooseThePagesAnyOtherKeyLeaves) {
  const struct {
    std::string title;
    std::string leaving_key;
  } cases[] = {
      {"letter", "x"},
      {"Enter", "\r"},
      {"other digit", "4"},
      {"Escape", "\x1b"},
      {"function key", "\x1b[15~"},
      {"cursor key", "\x1bOA"},
      {"multi-byte character", "\xc3\xa9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    PagerOnTerminal pager;
    if (!pager.started()) GTEST_SKIP() << "no pseudo-terminal available";
    std::string expected = page(1);
    ASSERT_EQ(pager.wait_for(expected.size()), expected);
    for (int number : {2, 3, 1, 1}) {
      pager.press(std::to_string(number));
      expected += page(number);
      ASSERT_EQ(pager.wait_for(expected.size()), expected);
    }
    pager.press(c.leaving_key);
    EXPECT_EQ(pager.wait_for_end(), 1);
    EXPECT_EQ(pager.wait_for(expected.size() + 2), expected + "\n");
    pager.expect_restored();
    EXPECT_EQ(pager.unread_input(), 0);
  }
}

TEST(HelpOnTerminal, TerminalIsRestoredWhenASignalEndsTheProgram) {
  PagerOnTerminal pager;
  if (!pager.started()) GTEST_SKIP() << "no pseudo-terminal available";
  ASSERT_EQ(pager.wait_for(page(1).size()), page(1));
  pager.send_signal(SIGTERM);
  EXPECT_EQ(pager.wait_for_end(), 128 + SIGTERM);
  pager.expect_restored();
}

TEST(HelpOnTerminal, TerminalIsRestoredWhenTheHelpCannotBeWritten) {
  PagerOnTerminal pager;
  if (!pager.started()) GTEST_SKIP() << "no pseudo-terminal available";
  ASSERT_EQ(pager.wait_for(page(1).size()), page(1));
  pager.close_error_output();
  pager.press("2");
  EXPECT_EQ(pager.wait_for_end(), 128 + SIGPIPE);
  pager.expect_restored();
}

}  // namespace
}  // namespace quillbox::test
