// One request carried out exactly as the program's command of its verb
// carries it out: the same changes to the profile, the same 16-bit result
// (the command's exit status is 1 when that result is not 0, else 0).
#pragma once

#include <cstdint>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <quillbox/verbs.hpp>

namespace quillbox {

// Carries out `request` on the profile `file` in one locked, atomic
// replacement (or creation of a missing profile, by the verbs that add
// lines). For merge, `file` is the target and request.section names the
// source (UTF-8). Texts the verb does not take are ignored. Nothing done is
// no failure: a missing key, a pair that is there, a list edit with nothing
// to write, a missing profile that the verb does not create give their
// results. A failure (an empty file name, a text that can never be written,
// a profile that cannot be read, created or replaced, a merge source that
// does not exist, memory that ran out) leaves every file as it was. The verbs that change
// no profile (read, read_section, list_sections, list_keys) give text
// rather than a change: they are refused here (see <quillbox/reading.hpp>).
[[nodiscard]] Result<std::int16_t> carry_out(const FileName& file, const Request& request);

}  // namespace quillbox
