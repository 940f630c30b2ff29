// How the changing commands carry out their edits: tried on the file's
// bytes (--dry-run), shown as a diff (--diff), applied under the file's
// lock, and reported.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <quillbox/edits.hpp>
#include <string_view>
#include <vector>

#include "cli/modern_options.h"

namespace quillbox::cli {

struct ChangeRun {
  bool dry_run = false;      // change nothing: the edits run on the file's bytes
  bool diff = false;         // print the change as a unified diff
  bool no_create = false;    // a missing file is "not found", and nothing is made
  bool json_report = false;  // print apply's report as JSON (the diff in it)
  std::optional<std::chrono::milliseconds> lock_timeout;
  // must_find[i]: edit i finding nothing makes the status "not found".
  std::vector<bool> must_find;
};

// Carries out the edits on the file as `run` says; the command's status,
// reported on standard error from 2 on.
std::int16_t run_change(std::string_view file, const Edits& edits, const ChangeRun& run);

}  // namespace quillbox::cli
