// Replacing and creating profiles so that no byte is ever lost and nobody
// gains or loses access: the new contents are written to a private file in
// the profile's directory, flushed, given the old file's access, and then
// put in place in one step, under an exclusive lock on the profile.
#pragma once

#include <cstdint>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <string>
#include <system_error>

#include "platform/platform.h"
#include "profile/core/failure.h"
#include "profile/engine.h"

namespace quillbox {

// How a replacement ended, and why it failed when it did.
enum class Outcome {
  done,        // the new contents are in place
  kept,        // the new contents are the old ones byte for byte: the profile stays as it is
  unchanged,   // the pass abandoned the replacement after reading everything
  missing,     // no profile, and none to create (or its directory is missing)
  unreadable,  // the profile could not be opened or read to its end
  refused,     // not a regular file, or this process may not write it
  locked,      // the wait for the lock ran out
  io,          // writing, flushing or placing the new contents failed
};

// The outcome a failure to open or make a file stands for: missing and
// refused as they are, anything else `otherwise`.
Outcome outcome_of(platform::Failure failure, Outcome otherwise);

struct Replacement {
  Outcome outcome = Outcome::io;
  std::int16_t result = 0;  // the pass's result when done or kept
  // Why it failed: what was being done, and the system's code or, where the
  // reason is the engine's own, its words.
  Action action = Action::replace;
  std::error_code cause;
  std::string reason;
};

// A replacement that ended so, with no failure to tell.
inline Replacement ended(Outcome outcome, std::int16_t result) {
  return {outcome, result, Action::replace, {}, {}};
}

// Did the replacement end well: the pass's result stands, whether the
// profile was replaced, created or kept?
inline bool succeeded(const Replacement& replacement) {
  return replacement.outcome == Outcome::done || replacement.outcome == Outcome::kept;
}

// The failure that a replacement which did not end done, kept or unchanged
// stands for.
Failure failure_of(const Replacement& replacement, const FileName& file);

// What a replacement gives its caller: the pass's result when done or
// kept, 0 when the pass abandoned it, else the failure.
Result<std::int16_t> result_of(const Replacement& replacement, const FileName& file);

// Runs the pass from the old contents on input to output, in the old
// contents' form (encoding, byte-order mark, line end): done when the pass
// wrote the new contents whole (output is not flushed), unchanged when it
// abandoned them, refused when a text has no form in the encoding,
// unreadable when the input could not be read to its end.
Replacement run_pass(LineReader& input, LineWriter& output, const ProfilePass& pass);

// Runs `existing` over the old contents of the profile (symbolic links
// followed as the kernel follows them) and replaces the profile with what
// it wrote, unless that is what the profile holds already (kept: the
// profile, its time and its other names stay as they are, and the private
// file goes). When the profile is missing and `missing` is given, runs
// `missing` over an empty input and creates the profile with its output,
// unless another process creates it first: then `existing` runs over that
// profile. On any failure every file is left as it was.
// `wait_ms`: how long to wait for the lock, the engine's own limit when
// negative.
Replacement replace_or_create_reporting(const FileName& file, const ProfilePass& existing,
                                        const ProfilePass* missing, long long wait_ms = -1);

// The same, giving the pass's result, or 0 on any failure.
std::int16_t replace_or_create(const FileName& file, const ProfilePass& existing,
                               const ProfilePass* missing);

enum class Creation { created, name_taken, failed };

// Writes the output of `pass` over an empty input to a private file in the
// directory of the file, flushes it and gives it the file's name only if
// that name is still free. The pass's result in report.result when
// created; the reason in report when it failed.
Creation create_profile(const FileName& file, const ProfilePass& pass, long long deadline,
                        Replacement& report);

}  // namespace quillbox
