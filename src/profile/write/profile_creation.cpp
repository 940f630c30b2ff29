#include <optional>

#include "platform/file_location.h"
#include "platform/platform.h"
#include "platform/temporary_file.h"
#include "profile/engine.h"
#include "profile/write/safe_replacement.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// Runs the pass over an empty input into fd, gives the file the mode a new
// file gets, and flushes it to storage.
bool write_contents(int fd, const ProfilePass& pass, std::int16_t& result) {
  LineReader nothing(-1);
  LineWriter output(fd);
  bool ok = true;
  result = pass(nothing, output, ok);
  return ok && output.flush() && platform::calls().fchmod(fd, platform::new_file_mode()) == 0 &&
         platform::sync(fd);
}

}  // namespace

Creation create_profile(const char* path, const ProfilePass& pass, long long deadline,
                        std::int16_t& result) {
  std::optional<FileLocation> location = locate_new_file(path);
  if (!location) return Creation::failed;
  TemporaryFile file;
  if (!file.create_in(location->directory.get())) return Creation::failed;
  if (!write_contents(file.fd(), pass, result)) return Creation::failed;
  switch (file.place_new(location->name, deadline)) {
    case Placement::placed:
      // The new profile is in place; a directory that cannot be synced
      // does not undo that.
      platform::sync(location->directory.get());
      return Creation::created;
    case Placement::name_taken:
      return Creation::name_taken;
    case Placement::failed:
      break;
  }
  return Creation::failed;
}

}  // namespace quillbox
