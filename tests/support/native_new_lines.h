// Text with line feeds as this system writes it anew: the line end of new
// profiles (and of profiles that show none yet), and the line end of the
// program's standard output and standard error.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::test {

// On Windows, each line feed that no carriage return comes before gets one
// (LF to CR LF); elsewhere the text stays as it is.
inline std::string native_new_lines(std::string_view text) {
#ifdef _WIN32
  std::string lines;
  char before = '\0';
  for (char c : text) {
    if (c == '\n' && before != '\r') lines.push_back('\r');
    lines.push_back(c);
    before = c;
  }
  return lines;
#else
  return std::string(text);
#endif
}

}  // namespace quillbox::test
