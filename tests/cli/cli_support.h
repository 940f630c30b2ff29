// Shared pieces of the command-line tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace quillbox::test {

// The contents of a file in tests/fixtures.
std::string fixture(const std::string& name);

// A fresh directory holding a copy of the fixture profile colors.ini.
struct ColorsDir : TempDir {
  ColorsDir();
};

// Runs the program in dir with these words after its path.
ProgramResult run_in(const TempDir& dir, std::vector<std::string> args,
                     std::optional<std::string> input = std::nullopt);

// What the help writes when no key can be read: each page after the base
// name, then a newline.
std::string all_help_pages(const std::string& base_name);

// Executes the program with exactly these argv words (none at all is
// allowed), standard output on stdout_fd (-1: closed), standard input and
// error on /dev/null, SIGPIPE at its default. Returns the wait status.
int exec_raw(const std::vector<std::string>& argv, int stdout_fd, const std::string& directory);

}  // namespace quillbox::test
