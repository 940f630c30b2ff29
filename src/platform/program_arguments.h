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
  // not_text()[i]: word i holds an unpaired surrogate, which UTF-8 cannot
  // carry; words() has U+FFFD in its place there, a text for messages
  // only: as a name or a value it would be another one than was given.
  const std::vector<bool>& not_text() const { return not_text_; }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
  std::vector<bool> not_text_;
};

}  // namespace quillbox::platform
