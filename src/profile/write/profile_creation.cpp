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

// Runs the pass over an empty input into fd and flushes it to storage.
Outcome write_contents(int fd, const ProfilePass& pass, std::int16_t& result) {
  LineReader nothing(-1);
  LineWriter output(fd);
  bool ok = true;
  result = pass(nothing, output, ok);
  if (!ok) return Outcome::unchanged;
  bool stored = output.flush() && platform::sync(fd);
  return stored ? Outcome::done : Outcome::io;
}

}  // namespace

Creation create_profile(const char* path, const ProfilePass& pass, long long deadline,
                        std::int16_t& result) {
  Outcome failure = Outcome::io;
  return create_profile(path, pass, deadline, result, failure);
}

Creation create_profile(const char* path, const ProfilePass& pass, long long deadline,
                        std::int16_t& result, Outcome& failure) {
  std::optional<FileLocation> location = locate_new_file(path);
  if (!location) {
    failure = outcome_of(platform::last_failure(), Outcome::io);
    return Creation::failed;
  }
  if (!directory_lets_names_change(*location)) {
    failure = Outcome::refused;
    return Creation::failed;
  }
  // Created with the access of any new file there, which the profile keeps.
  TemporaryFile file;
  if (!file.create_in(location->directory.get(), NewFileAccess::as_new_file)) {
    failure = outcome_of(platform::last_failure(), Outcome::io);
    return Creation::failed;
  }
  failure = write_contents(file.fd(), pass, result);
  if (failure != Outcome::done) return Creation::failed;
  failure = Outcome::io;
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
