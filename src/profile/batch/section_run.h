// A run of plain writes and list edits into one section, carried out in one
// walk of the section's lines however many edits the run holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/batch/batch_edit.h"
#include "profile/list/list_rebuild.h"

namespace quillbox {

// The value that a list edit writes, rebuilt from the list as it stands
// (nullopt: there is no profile at all); nullopt when the edit writes
// nothing, as its command then leaves the profile alone.
std::optional<RebuiltList> rebuilt_value(const BatchEdit& edit,
                                         std::optional<std::string_view> list);

// A list edit's result: the element count, or 0 when the value written is
// empty, as the write that stores it then gives 0.
std::int16_t list_result(const RebuiltList& rebuilt);

// Carries out edits[run[0]], edits[run[1]], ... in turn on the section held
// in `lines` (its header line first, every line ended by a line feed), as
// the commands one after another would; `last` when the section ends the
// profile. Each edit's result goes to results[run[i]]. True when some edit
// rewrote the profile (a list edit that writes nothing does not).
bool carry_out_run(std::string& lines, bool last, const std::vector<BatchEdit>& edits,
                   const std::vector<std::size_t>& run, std::vector<std::int16_t>& results);

}  // namespace quillbox
