// Shared pieces of the command-line tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/native_new_lines.h"
#include "support/program_launch.h"
#include "support/temp_dir.h"

namespace quillbox::test {

// The contents of a file in tests/fixtures.
std::string fixture(const std::string& name);

// A fresh directory holding a copy of the fixture profile colors.ini.
struct ColorsDir : TempDir {
  ColorsDir();
};

// Runs the program in dir with these words after its path.
Outcome run_in(const TempDir& dir, std::vector<std::string> args,
               std::optional<std::string> input = std::nullopt);

// What the help writes when no key can be read: each page after the base
// name, then a newline (with the system's line ends).
std::string all_help_pages(const std::string& base_name);

}  // namespace quillbox::test
