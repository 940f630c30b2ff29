// Replacing and creating profiles so that no byte is ever lost and nobody
// gains or loses access: the new contents are written to a private file in
// the profile's directory, flushed, given the old file's access, and then
// put in place in one step, under an exclusive lock on the profile.
#pragma once

#include <quillbox/profile.h>

#include <cstdint>

#include "platform/platform.h"
#include "profile/engine.h"

namespace quillbox {

// Runs `existing` over the old contents of the profile at path (symbolic
// links followed as the kernel follows them) and replaces the profile with
// what it wrote. When the profile is missing and `missing` is given, runs
// `missing` over an empty input and creates the profile with its output,
// unless another process creates it first: then `existing` runs over that
// profile. 0 on any failure, every file left as it was.
std::int16_t replace_or_create(const char* path, const ProfilePass& existing,
                               const ProfilePass* missing);

// How a replacement ended, and why it failed when it did.
enum class Outcome {
  done,        // the new contents are in place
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
  std::int16_t result = 0;  // the pass's result when done
};

// replace_or_create, telling how it ended.
Replacement replace_or_create_reporting(const char* path, const ProfilePass& existing,
                                        const ProfilePass* missing);

enum class Creation { created, name_taken, failed };

// Writes the output of `pass` over an empty input to a private file in the
// directory of path, flushes it and gives it path's name only if that name
// is still free. Result of the pass in `result` when created.
Creation create_profile(const char* path, const ProfilePass& pass, long long deadline,
                        std::int16_t& result);

// The same, with the reason in `failure` when it fails.
Creation create_profile(const char* path, const ProfilePass& pass, long long deadline,
                        std::int16_t& result, Outcome& failure);

}  // namespace quillbox
