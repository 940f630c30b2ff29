#include <optional>

#include "platform/platform.h"
#include "platform/standard_streams.h"

namespace quillbox::platform {

bool stream_is_file(int stream, const char* path) {
  // The stream is looked at first: it is rarely a regular file, and then
  // the name is never looked up.
  const std::optional<FileStatus> held = status_of(stream);
  if (!held || held->kind != FileKind::regular) return false;
  const std::optional<FileStatus> named = status_of_path(path);
  return named && named->same_file(*held);
}

}  // namespace quillbox::platform
