#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace quillbox::platform {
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

std::string_view line_end() {
  return "\n";
}

bool write_to_stream(int stream, std::string_view text) {
  return write_all(stream, text.data(), text.size());
}

std::ptrdiff_t read_from_stream(int stream, char* buffer, std::size_t size) {
  return read_some(stream, buffer, size);
}

std::string text_from_standard_input(std::string bytes) {
  return bytes;
}

bool can_unread(int stream) {
  return lseek(stream, 0, SEEK_CUR) >= 0;
}

bool unread(int stream, std::size_t count) {
  return lseek(stream, -static_cast<off_t>(count), SEEK_CUR) >= 0;
}

std::string StreamWriter::failure_reason() const {
  return failed_ ? error_text({error_, std::generic_category()}) : "";
}

void StreamWriter::write_now(std::string_view text) {
  if (write_all(stream_, text.data(), text.size())) return;
  failed_ = true;
  error_ = errno;
}

}  // namespace quillbox::platform
