// The command-line words of a program that the system hands over as UTF-16
// (Windows' wmain), as the UTF-8 words the rest of the program works with.
#pragma once

#include <string>
#include <vector>

namespace quillbox::platform {

class Utf8Arguments {
 public:
  Utf8Arguments(int count, wchar_t** words);
  Utf8Arguments(const Utf8Arguments&) = delete;
  Utf8Arguments& operator=(const Utf8Arguments&) = delete;

  int count() const { return static_cast<int>(texts_.size()); }
  // The words, followed by a null pointer, as main's argv.
  char** words() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

}  // namespace quillbox::platform
