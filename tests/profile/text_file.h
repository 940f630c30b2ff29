// A file holding a text, open through the platform module: the descriptor
// that the engine's line reader and writer take, on every system.
#pragma once

#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace quillbox::test {

class TextFile {
 public:
  // A fresh file holding text, open for reading and writing at its start.
  explicit TextFile(std::string_view text = "");
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  int fd() const { return fd_; }

  // What the file holds now.
  std::string contents() const;

 private:
  TempDir dir_;
  int fd_ = -1;
};

}  // namespace quillbox::test
