// The command-line words of a program that the system hands over as UTF-16
// (Windows' wmain), as the UTF-8 words the rest of the program works with.
#pragma once

#include <string>
#include <vector>

namespace quillbox::platform {

struct Utf8Arguments {
  std::vector<std::string> words;
  // not_text[i]: word i holds an unpaired surrogate, which UTF-8 cannot
  // carry; words[i] has U+FFFD in its place there, a text for messages
  // only: as a name or a value it would be another one than was given.
  std::vector<bool> not_text;
};

Utf8Arguments utf8_arguments(int count, wchar_t** words);

}  // namespace quillbox::platform
