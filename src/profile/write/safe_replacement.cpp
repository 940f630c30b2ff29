#include "profile/write/safe_replacement.h"

#include <optional>

#include "platform/access_carry_over.h"
#include "platform/file_location.h"
#include "platform/platform.h"
#include "platform/temporary_file.h"
#include "profile/engine.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// Large reads: most of a big profile is copied straight from this block.
constexpr std::size_t kReadBlock = 1024 * 1024;

enum class Naming { same_file, replaced, unknown };

// Does path still name the file open on fd (status: that file's status),
// or has another writer replaced or removed it meanwhile?
Naming naming_of(const char* path, const platform::FileStatus& status) {
  std::optional<platform::FileStatus> named = platform::status_of_path(path);
  if (!named) {
    return platform::last_failure() == platform::Failure::missing ? Naming::replaced
                                                                  : Naming::unknown;
  }
  return named->same_file(status) ? Naming::same_file : Naming::replaced;
}

// A failure whose reason the system gave in its last failed call.
Replacement failed(Outcome outcome, Action action) {
  return {outcome, 0, action, platform::last_error(), {}};
}

// A failure for a reason of the engine's own.
Replacement refused_for(Outcome outcome, Action action, std::string_view reason) {
  return {outcome, 0, action, {}, reason};
}

}  // namespace

Replacement run_pass(LineReader& input, LineWriter& output, const ProfilePass& pass) {
  output.begin_copy(input);
  bool ok = true;
  std::int16_t result = pass(input, output, ok);
  if (input.failed()) return failed(Outcome::unreadable, Action::read);
  if (!ok) return ended(Outcome::unchanged, 0);
  if (!output.encoded_everything()) {
    std::string_view reason = output.refusal();
    return refused_for(Outcome::refused, Action::write,
                       reason.empty() ? "a text that the profile's encoding cannot hold" : reason);
  }
  // Bytes that make no character stay where they were: at the end.
  output.write_stored(input.undecodable_tail());
  return ended(Outcome::done, result);
}

namespace {

// Runs the pass from the old contents on `in` to the new file `out`; done
// when all of it is stored.
Replacement write_new_contents(int in, int out, const ProfilePass& pass) {
  LineReader input(in, kReadBlock);
  LineWriter output(out);
  Replacement written = run_pass(input, output, pass);
  if (written.outcome != Outcome::done) return written;
  if (!output.flush()) return failed(Outcome::io, Action::replace);
  return written;
}

// The locked part: the new contents in a private file beside the profile,
// given the profile's access, flushed, and renamed over the profile (by
// deadline, where another program holding the profile delays that).
Replacement replace_locked(const FileLocation& location, int in, const platform::FileStatus& old,
                           const ProfilePass& pass, long long deadline) {
  TemporaryFile file;
  if (!file.create_in(location.directory.get(), NewFileAccess::owner_only)) {
    return failed(Outcome::io, Action::replace);
  }
  Replacement written = write_new_contents(in, file.fd(), pass);
  if (written.outcome != Outcome::done) return written;
  if (!carry_over_access(in, file.fd()) || !platform::sync(file.fd())) {
    return failed(Outcome::io, Action::replace);
  }
  if (!still_holds(location, old)) {
    return refused_for(Outcome::io, Action::replace, "another process moved it meanwhile");
  }
  platform::release_file_before_replacing(in);
  if (file.replace(location.name, deadline) != Placement::placed) {
    return failed(Outcome::io, Action::replace);
  }
  // The new contents are in place; a directory that cannot be synced does
  // not undo that.
  platform::sync(location.directory.get());
  return written;
}

// How one try ended: for good, or to be tried again because another writer
// replaced the profile meanwhile, or because the profile, which the caller
// found there, is missing now (a system that puts a new file under a name
// in two steps leaves it missing for a moment).
enum class Attempt { done, try_again, missing_now };

// How long a profile that went missing is looked for again.
constexpr long long kMissingGrace = 50;

constexpr std::string_view kLockedReason = "another writer held its lock for the whole wait";

Attempt create_missing(const FileName& file, const ProfilePass& missing, long long deadline,
                       Replacement& report) {
  Creation creation = create_profile(file, missing, deadline, report);
  if (creation == Creation::name_taken) return Attempt::try_again;
  if (creation == Creation::created) report.outcome = Outcome::done;
  return Attempt::done;
}

// One try: open and lock the profile, make sure it is still the profile,
// replace it (or create it when it is missing). Opened for writing, so that
// a profile this process may not write is refused at once.
Attempt try_once(const FileName& file, const ProfilePass& existing, const ProfilePass* missing,
                 long long deadline, Replacement& report) {
  const char* path = file.c_str();
  platform::FileDescriptor in(platform::open_for_update(path, deadline));
  if (!in.is_open()) {
    platform::Failure failure = platform::last_failure();
    report = failed(outcome_of(failure, Outcome::unreadable), Action::replace);
    // Busy: another process held a lease on the profile for the whole wait.
    if (failure == platform::Failure::busy) {
      report = refused_for(Outcome::locked, Action::replace,
                           "another process held it for the whole wait");
    }
    if (failure != platform::Failure::missing) return Attempt::done;
    // Only a profile that is surely not there is created.
    if (missing == nullptr) return Attempt::missing_now;
    return create_missing(file, *missing, deadline, report);
  }
  // The wait running out touches nothing.
  if (!platform::lock_exclusive_until(in.get(), deadline)) {
    bool busy = platform::last_failure() == platform::Failure::busy;
    report = busy ? refused_for(Outcome::locked, Action::replace, kLockedReason)
                  : failed(Outcome::io, Action::replace);
    return Attempt::done;
  }
  std::optional<platform::FileStatus> old = platform::status_of(in.get());
  Naming naming = old ? naming_of(path, *old) : Naming::unknown;
  if (naming == Naming::replaced) return Attempt::try_again;
  if (naming == Naming::unknown) {
    report = failed(Outcome::unreadable, Action::read);
    return Attempt::done;
  }
  if (old->kind != platform::FileKind::regular) {
    report = refused_for(Outcome::refused, Action::replace, "not a regular file");
    return Attempt::done;
  }
  std::optional<FileLocation> location = locate_open_file(in.get(), *old, path);
  if (!location) {
    report = refused_for(Outcome::io, Action::replace, "its directory cannot be found");
    return Attempt::done;
  }
  // Nothing is made where it could neither replace the profile nor go again.
  if (!directory_lets_names_change(*location)) {
    report =
        refused_for(Outcome::refused, Action::replace, "its directory is append-only or immutable");
    return Attempt::done;
  }
  report = replace_locked(*location, in.get(), *old, existing, deadline);
  return Attempt::done;
}

Error kind_of(Outcome outcome) {
  switch (outcome) {
    case Outcome::missing:
      return Error::missing;
    case Outcome::unreadable:
      return Error::unreadable;
    case Outcome::refused:
      return Error::refused;
    case Outcome::locked:
      return Error::locked;
    case Outcome::done:
    case Outcome::unchanged:
    case Outcome::io:
      break;
  }
  return Error::io;
}

}  // namespace

Outcome outcome_of(platform::Failure failure, Outcome otherwise) {
  switch (failure) {
    case platform::Failure::missing:
      return Outcome::missing;
    case platform::Failure::refused:
      return Outcome::refused;
    case platform::Failure::busy:
    case platform::Failure::other:
      break;
  }
  return otherwise;
}

Failure failure_of(const Replacement& replacement, const FileName& file) {
  const Error kind = kind_of(replacement.outcome);
  if (!replacement.reason.empty()) {
    return quillbox::failure_of(kind, replacement.action, file, replacement.reason);
  }
  return quillbox::failure_of(kind, replacement.action, file, replacement.cause);
}

Result<std::int16_t> result_of(const Replacement& replacement, const FileName& file) {
  if (replacement.outcome == Outcome::done) return replacement.result;
  if (replacement.outcome == Outcome::unchanged) return std::int16_t{0};
  return failure_of(replacement, file);
}

Replacement replace_or_create_reporting(const FileName& file, const ProfilePass& existing,
                                        const ProfilePass* missing) {
  if (file.empty()) {
    return refused_for(Outcome::missing, Action::read, "the file name is empty");
  }
  // Another writer may replace or create the profile while this one waits;
  // each time, this one tries again, until its wait for the lock runs out.
  long long deadline = platform::monotonic_milliseconds() + platform::lock_wait_limit();
  long long missing_since = -1;
  Replacement report;
  do {
    Attempt attempt = try_once(file, existing, missing, deadline, report);
    if (attempt == Attempt::done) return report;
    if (attempt == Attempt::missing_now) {
      long long now = platform::monotonic_milliseconds();
      if (missing_since < 0) missing_since = now;
      if (now - missing_since >= kMissingGrace) return report;
      platform::pause_milliseconds(1);
    }
  } while (platform::monotonic_milliseconds() < deadline);
  return refused_for(Outcome::locked, Action::replace, kLockedReason);
}

std::int16_t replace_or_create(const FileName& file, const ProfilePass& existing,
                               const ProfilePass* missing) {
  Replacement report = replace_or_create_reporting(file, existing, missing);
  return report.outcome == Outcome::done ? report.result : 0;
}

}  // namespace quillbox
