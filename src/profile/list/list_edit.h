// A list edit of a profile, as its command carries it out: the key's value
// read whole as a comma-separated list, rebuilt, and stored with one plain
// write, all under the write's lock.
#pragma once

#include <cstdint>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <quillbox/verbs.hpp>

namespace quillbox {

// The request is a list edit whose texts can be written (the caller checked
// them). Result: the number of elements written; 0 when the edit writes
// nothing (the last element removed, nothing to replace), and then nothing
// is written or created. On failure every file is as it was.
Result<std::int16_t> carry_out_list_edit(const FileName& file, const Request& request);

}  // namespace quillbox
