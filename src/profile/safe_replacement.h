// Replacing and creating profiles so that no byte is ever lost: the new
// contents are written under another name, flushed, and then put in place in
// one step, under an exclusive lock on the profile.
#pragma once

#include <cstdint>
#include <string>

#include "profile.h"

namespace quillbox {

// Runs `existing` over the old contents of the profile at path (symbolic
// links followed) and replaces the profile with what it wrote. When the
// profile is missing and `missing` is given, runs `missing` over an empty
// input and creates the profile with its output, unless another process
// creates it first: then `existing` runs over that profile. 0 on any failure,
// every file left as it was.
std::int16_t replace_or_create(const char* path, const ProfilePass& existing,
                               const ProfilePass* missing);

enum class Creation { created, name_taken, failed };

// Writes the output of `pass` over an empty input to a private file beside
// path, flushes it and links it to path only if that name is still free.
// Result of the pass in `result` when created.
Creation create_profile(const std::string& path, const ProfilePass& pass, std::int16_t& result);

}  // namespace quillbox
