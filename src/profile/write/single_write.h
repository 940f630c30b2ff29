// One edit of one key or section (not a list edit) carried out on a
// profile, as its command does: the profile is replaced through a private
// file, or created when it is missing and the verb adds lines.
#pragma once

#include <cstdint>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <quillbox/verbs.hpp>

namespace quillbox {

// The request's texts can be written (the caller checked them). Result:
// the rewrite pass's; 1 for a verb that adds no lines on a missing
// profile (there is nothing to remove). On failure every file is as it
// was.
Result<std::int16_t> carry_out_write(const FileName& file, const Request& request);

// The same on an existing profile only.
Result<std::int16_t> rewrite_existing(const FileName& file, const Request& request);

}  // namespace quillbox
