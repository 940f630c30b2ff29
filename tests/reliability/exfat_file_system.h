// A small exFAT file system (no hard links, no O_TMPFILE, no
// RENAME_NOREPLACE) through the FUSE driver, mounted in a mount namespace of
// this process's own and unmounted at the end of scope. Where it cannot be
// mounted (not root, no /dev/fuse, no loop device, the driver missing),
// refusal() tells why and the tests that need it are skipped.
#pragma once

#include <string>

#include "support/temp_dir.h"

namespace quillbox::test {

class ExfatFileSystem {
 public:
  ExfatFileSystem();
  ~ExfatFileSystem();
  ExfatFileSystem(const ExfatFileSystem&) = delete;
  ExfatFileSystem& operator=(const ExfatFileSystem&) = delete;

  // Why it could not be mounted; empty when it is.
  const std::string& refusal() const { return refusal_; }
  // Its mount point.
  const std::string& path() const { return where_.path(); }

 private:
  std::string mount_image();

  TempDir image_dir_;
  TempDir where_;
  std::string refusal_;
  bool mounted_ = false;
};

}  // namespace quillbox::test
