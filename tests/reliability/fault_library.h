// The fault library (fault_shim.c) that the reliability tests preload into
// the program to make its system calls fail on demand.
#pragma once

#include <string>
#include <vector>

namespace quillbox::test {

// settings (QUILLBOX_FAULT_... entries) and the environment that loads the
// library, for Launch::environment.
std::vector<std::string> preload_fault_library(std::vector<std::string> settings);

}  // namespace quillbox::test
