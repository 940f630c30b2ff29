#include "cli/file_bytes.h"

#include <array>

#include "platform/platform.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

Failure cannot_read(const FileName& file, Error kind, std::string_view why) {
  return Failure(kind, "cannot read '" + escape_controls(file.utf8()) + "': " + std::string(why));
}

Failure last_read_failure(const FileName& file) {
  const Error kind =
      platform::last_failure() == platform::Failure::missing ? Error::missing : Error::unreadable;
  return cannot_read(file, kind, platform::error_text(platform::last_error()));
}

}  // namespace

Result<std::string> read_file_bytes(const FileName& file) {
  if (platform::names_a_device(file.c_str())) {
    return cannot_read(file, Error::unreadable, "not a regular file");
  }
  platform::FileDescriptor fd(platform::open_for_reading(file.c_str()));
  if (!fd.is_open()) return last_read_failure(file);
  std::string bytes;
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t got = platform::read_some(fd.get(), buffer.data(), buffer.size());
    if (got < 0) return last_read_failure(file);
    if (got == 0) return bytes;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

std::optional<std::string> read_standard_input() {
  std::string bytes;
  std::array<char, 65536> buffer;
  for (;;) {
    const std::ptrdiff_t got =
        platform::read_from_stream(platform::kStandardInput, buffer.data(), buffer.size());
    if (got < 0) return std::nullopt;
    if (got == 0) return platform::text_from_standard_input(std::move(bytes));
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace quillbox::cli
