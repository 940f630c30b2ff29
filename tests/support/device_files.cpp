#include "support/device_files.h"

#include <filesystem>
#include <system_error>

namespace quillbox::test {

std::vector<std::string> present_devices() {
  std::vector<std::string> present;
  std::error_code error;
  for (const char* name : {"/dev/zero", "/dev/urandom", "/dev/tty"}) {
    if (std::filesystem::is_character_file(name, error)) present.push_back(name);
  }
  for (const char* name : {"/dev/loop0", "/dev/sda", "/dev/vda", "/dev/nvme0n1", "/dev/ram0"}) {
    if (!std::filesystem::is_block_file(name, error)) continue;
    present.push_back(name);
    break;
  }
  return present;
}

}  // namespace quillbox::test
