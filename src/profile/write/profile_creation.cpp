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

Replacement failed(Outcome outcome) {
  return {outcome, 0, Action::create, platform::last_error(), {}};
}

// A step of the temporary file that failed, for its own reason or the
// system's.
Replacement temporary_failed(const TemporaryFile& file, Outcome outcome) {
  if (file.refusal().empty()) return failed(outcome);
  return {Outcome::io, 0, Action::create, {}, std::string(file.refusal())};
}

// Runs the pass over an empty input into fd, in the form of a new profile,
// and flushes it to storage.
Replacement write_contents(int fd, const ProfilePass& pass) {
  LineReader nothing(-1);
  LineWriter output(fd);
  Replacement written = run_pass(nothing, output, pass);
  if (written.outcome != Outcome::done) return written;
  if (!output.flush() || !platform::sync(fd)) return failed(Outcome::io);
  return written;
}

}  // namespace

Creation create_profile(const FileName& file, const ProfilePass& pass, long long deadline,
                        Replacement& report) {
  std::optional<FileLocation> location = locate_new_file(file.c_str());
  if (!location) {
    report = failed(outcome_of(platform::last_failure(), Outcome::io));
    return Creation::failed;
  }
  if (!directory_lets_names_change(*location)) {
    report = {Outcome::refused, 0, Action::create, {}, "its directory is append-only or immutable"};
    return Creation::failed;
  }
  // Created with the access of any new file there, which the profile keeps.
  TemporaryFile temporary;
  if (!temporary.create_in(location->directory.get(), NewFileAccess::as_new_file, deadline)) {
    report = temporary_failed(temporary, outcome_of(platform::last_failure(), Outcome::io));
    return Creation::failed;
  }
  report = write_contents(temporary.fd(), pass);
  if (report.outcome == Outcome::unchanged) return Creation::failed;
  if (report.outcome != Outcome::done) return Creation::failed;
  switch (temporary.place_new(location->name, deadline)) {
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
  report = temporary_failed(temporary, Outcome::io);
  return Creation::failed;
}

}  // namespace quillbox
