#include "platform/program_arguments.h"

#include "platform/windows/wide_text.h"

// Words reach the program as they were typed: the C runtime expands no
// wildcards ("*" and "?" are ordinary characters in keys and values).
extern "C" {
int _dowildcard = 0;
}

namespace quillbox::platform {

Utf8Arguments utf8_arguments(int count, wchar_t** words) {
  Utf8Arguments arguments;
  for (int i = 0; i < count; ++i) {
    std::optional<std::string> exact = exact_utf8_from_wide(words[i]);
    arguments.not_text.push_back(!exact);
    arguments.words.push_back(exact ? std::move(*exact) : utf8_from_wide(words[i]));
  }
  return arguments;
}

}  // namespace quillbox::platform
