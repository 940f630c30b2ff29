#include "text_file.h"

#include <stdexcept>

#include "platform/platform.h"

namespace quillbox::test {

TextFile::TextFile(std::string_view text) {
  dir_.write("text", std::string(text));
  fd_ = platform::open_for_update(dir_.file("text").c_str(), platform::monotonic_milliseconds());
  if (fd_ < 0) throw std::runtime_error("cannot open " + dir_.file("text"));
}

TextFile::~TextFile() {
  platform::close_fd(fd_);
}

std::string TextFile::contents() const {
  return dir_.read("text");
}

}  // namespace quillbox::test
