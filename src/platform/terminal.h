// The keyboard of a terminal, one key at a time, without echo. A stream is
// named by its number (platform::kStandardInput and the like).
#pragma once

namespace quillbox::platform {

// Is the stream a terminal?
bool is_terminal(int stream);

// Puts the terminal on the stream into single-key mode (no echo, no line
// editing, no signal keys) for its lifetime. The old settings come back when
// it ends, and also when SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE ends the
// program meanwhile.
class KeyMode {
 public:
  explicit KeyMode(int stream);
  ~KeyMode();
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;

  // The terminal is in single-key mode.
  bool active() const { return active_; }

 private:
  int stream_;
  bool active_ = false;
};

// Waits for one key and returns its first byte (0-255). The rest of a key
// that sends several bytes (Escape sequences, multi-byte characters) is read
// and dropped. -1 when no key can be read.
int read_key(int stream);

}  // namespace quillbox::platform
