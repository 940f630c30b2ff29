#include "platform/program_arguments.h"

#include "platform/windows/wide_text.h"

// Words reach the program as they were typed: the C runtime expands no
// wildcards ("*" and "?" are ordinary characters in keys and values).
extern "C" {
int _dowildcard = 0;
}

namespace quillbox::platform {

Utf8Arguments::Utf8Arguments(int count, wchar_t** words) {
  for (int i = 0; i < count; ++i) {
    std::optional<std::string> exact = exact_utf8_from_wide(words[i]);
    not_text_.push_back(!exact);
    texts_.push_back(exact ? std::move(*exact) : utf8_from_wide(words[i]));
  }
  for (std::string& text : texts_) pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}

}  // namespace quillbox::platform
