#include "reliability/fault_library.h"

#include <cstdlib>

namespace quillbox::test {

std::vector<std::string> preload_fault_library(std::vector<std::string> settings) {
  settings.push_back(std::string("LD_PRELOAD=") + QUILLBOX_FAULT_LIBRARY);
  // A sanitized program checks that its runtime comes first; the fault
  // library must come before it to see the calls.
  std::string sanitizer = "ASAN_OPTIONS=verify_asan_link_order=0";
  if (const char* existing = std::getenv("ASAN_OPTIONS")) {
    sanitizer += std::string(":") + existing;
  }
  settings.push_back(sanitizer);
  return settings;
}

}  // namespace quillbox::test
