// The program's own door to the engine: each command that changes a
// profile, carried out exactly as the command carries it out, with its
// 16-bit result (the command's exit status is 1 when that result is not 0,
// else 0). Not installed: a program of its own changes profiles through
// <quillbox/edits.hpp>, whose apply gives the same results.
//
// Each call changes its profile in one locked, atomic replacement (or
// creation of a missing profile, by the edits that add lines, and by a
// merge). Nothing done is no failure: a missing key, a pair that is there,
// a list edit with nothing to write, a missing profile that the command
// does not create give their results. A failure (an empty file name, a
// text that can never be written, a profile that cannot be read, created or
// replaced, memory that ran out) leaves every file as it was.
#pragma once

#include <cstdint>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <quillbox/verbs.hpp>

namespace quillbox {

// One edit (write to replace_in_list) on the profile `file`. Texts its verb
// does not take are ignored; a verb that is no edit is refused.
Result<std::int16_t> carry_out(const FileName& file, const Request& edit);

// The merge of `source` into `target`: the number of the source's section
// header lines. A source that does not exist is a failure of kind missing
// here ("nothing to merge"), so that a mistyped name does not pass unseen.
Result<std::int16_t> carry_out_merge(const FileName& target, const FileName& source);

// The clean-up of `file`: the size of its new contents in bytes (16 bits),
// 0 for a missing profile, which stays missing.
Result<std::int16_t> carry_out_clean_up(const FileName& file);

}  // namespace quillbox
