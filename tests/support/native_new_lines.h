// Text with line feeds as this system writes it anew: the line end of new
// profiles (and of profiles that show none yet), and the line end that the
// program writes after its own lines on standard output and standard error.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::test {

// Each line feed of text stands for one such line end: on Windows it
// becomes CR LF, whatever comes before it (a CR that ends a help page's
// prompt, or a value, stays before it); elsewhere the text stays as it is.
inline std::string native_new_lines(std::string_view text) {
#ifdef _WIN32
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  return lines;
#else
  return std::string(text);
#endif
}

}  // namespace quillbox::test
