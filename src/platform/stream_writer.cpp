#include "platform/standard_streams.h"

namespace quillbox::platform {
namespace {

constexpr std::size_t kWriterBufferSize = 128 * 1024;

}  // namespace

void StreamWriter::write(std::string_view text) {
  if (failed_ || text.empty()) return;
  const bool large = text.size() >= kWriterBufferSize / 2;
  if (large || buffer_.size() + text.size() > kWriterBufferSize) {
    if (!flush()) return;
  }
  // Large pieces go straight to the stream rather than through the buffer.
  if (large) {
    write_now(text);
    return;
  }
  if (buffer_.capacity() < kWriterBufferSize) buffer_.reserve(kWriterBufferSize);
  buffer_.append(text);
}

bool StreamWriter::flush() {
  if (!failed_ && !buffer_.empty()) write_now(buffer_);
  buffer_.clear();
  return !failed_;
}

}  // namespace quillbox::platform
