#include "profile/write/safe_replacement.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/access_carry_over.h"
#include "platform/file_location.h"
#include "platform/platform.h"
#include "platform/temporary_file.h"
#include "profile/engine.h"
#include "profile/write/same_bytes.h"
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
Replacement refused_for(Outcome outcome, Action action, std::string reason) {
  return {outcome, 0, action, {}, std::move(reason)};
}

// A step of the temporary file that failed, for its own reason or the
// system's.
Replacement temporary_failed(const TemporaryFile& file) {
  if (file.refusal().empty()) return failed(Outcome::io, Action::replace);
  return refused_for(Outcome::io, Action::replace, std::string(file.refusal()));
}

constexpr std::string_view kHeldReason = "another process held it for the whole wait";

}  // namespace

Replacement run_pass(LineReader& input, LineWriter& output, const ProfilePass& pass) {
  output.begin_copy(input);
  bool ok = true;
  std::int16_t result = pass(input, output, ok);
  if (input.failed()) return failed(Outcome::unreadable, Action::read);
  if (!ok) return ended(Outcome::unchanged, 0);
  if (!output.encoded_everything()) {
    std::string_view reason = output.refusal();
    return refused_for(
        Outcome::refused, Action::write,
        std::string(reason.empty() ? "a text that the profile's encoding cannot hold" : reason));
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

// Does the profile open on `in` (status: its status) hold the new contents
// on `out`, byte for byte? Only files of one size are read.
bool holds_new_contents(int in, int out, const platform::FileStatus& old) {
  std::optional<platform::FileStatus> made = platform::status_of(out);
  return made && made->size == old.size && hold_same_bytes(in, out, old.size);
}

// The locked part: the new contents in a private file beside the profile,
// given the profile's access, flushed, and renamed over the profile (by
// deadline, where another program holding the profile delays that); or,
// when they are the profile's own bytes, nothing more.
Replacement replace_locked(const FileLocation& location, int in, const platform::FileStatus& old,
                           const ProfilePass& pass, long long deadline) {
  TemporaryFile file;
  if (!file.create_in(location.directory.get(), NewFileAccess::owner_only, deadline)) {
    return temporary_failed(file);
  }
  Replacement written = write_new_contents(in, file.fd(), pass);
  if (written.outcome != Outcome::done) return written;
  // A write that changes nothing leaves the profile alone; the private file
  // goes with `file`.
  if (holds_new_contents(in, file.fd(), old)) {
    written.outcome = Outcome::kept;
    return written;
  }
  CarriedAccess access = carry_over_access(in, file.fd());
  if (access.outcome == CarriedAccess::Outcome::owner_not_kept) {
    return refused_for(Outcome::refused, Action::replace,
                       "its owner (" + access.owner + ") cannot be kept");
  }
  if (access.outcome != CarriedAccess::Outcome::carried || !platform::sync(file.fd())) {
    return failed(Outcome::io, Action::replace);
  }
  if (!still_holds(location, old)) {
    return refused_for(Outcome::io, Action::replace, "another process moved it meanwhile");
  }
  platform::release_file_before_replacing(in);
  if (file.replace(location.name, deadline) != Placement::placed) {
    // Busy: another process held the profile until the deadline.
    if (platform::last_failure() == platform::Failure::busy) {
      return refused_for(Outcome::locked, Action::replace, std::string(kHeldReason));
    }
    return temporary_failed(file);
  }
  // The new contents are in place; a directory that cannot be synced does
  // not undo that.
  platform::sync(location.directory.get());
  return written;
}

// How one try ended: for good, or to be tried again because another writer
// replaced the profile meanwhile.
enum class Attempt { done, try_again };

constexpr const char* kLockedReason = "another writer held its lock for the whole wait";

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
      report = refused_for(Outcome::locked, Action::replace, std::string(kHeldReason));
    }
    if (failure != platform::Failure::missing) return Attempt::done;
    // Only a profile that is surely not there is created. (Opening it
    // waited for a writer that was putting its file in place.)
    if (missing == nullptr) return Attempt::done;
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
    case Outcome::kept:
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
  if (succeeded(replacement)) return replacement.result;
  if (replacement.outcome == Outcome::unchanged) return std::int16_t{0};
  return failure_of(replacement, file);
}

Replacement replace_or_create_reporting(const FileName& file, const ProfilePass& existing,
                                        const ProfilePass* missing, long long wait_ms) {
  if (file.empty()) {
    return refused_for(Outcome::missing, Action::read, "the file name is empty");
  }
  // Another writer may replace or create the profile while this one waits;
  // each time, this one tries again, until its wait for the lock runs out.
  if (wait_ms < 0) wait_ms = platform::lock_wait_limit();
  long long deadline = platform::monotonic_milliseconds() + wait_ms;
  Replacement report;
  do {
    if (try_once(file, existing, missing, deadline, report) == Attempt::done) return report;
  } while (platform::monotonic_milliseconds() < deadline);
  return refused_for(Outcome::locked, Action::replace, kLockedReason);
}

std::int16_t replace_or_create(const FileName& file, const ProfilePass& existing,
                               const ProfilePass* missing) {
  Replacement report = replace_or_create_reporting(file, existing, missing);
  return succeeded(report) ? report.result : 0;
}

}  // namespace quillbox
