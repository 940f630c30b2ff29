// Files named in UTF-8, as a program's command-line words are: the path
// that names the same file on every system (on Windows, whose paths are
// UTF-16, the text is converted; on POSIX its bytes are taken as they are).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>

namespace quillbox {

// A template, so that only the branch of this system's paths is compiled.
template <class Path = std::filesystem::path>
Path utf8_path(std::string_view utf8) {
  if constexpr (std::is_same_v<typename Path::value_type, char>) {
    return Path(utf8);
  } else {
#if __cplusplus >= 202002L
    std::u8string text(utf8.begin(), utf8.end());
    return Path(text);
#else
    return std::filesystem::u8path(utf8.begin(), utf8.end());
#endif
  }
}

}  // namespace quillbox
