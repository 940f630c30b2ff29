// The engine names files by their path in UTF-8; a std::filesystem::path
// holds the system's own form (bytes on POSIX, UTF-16 on Windows).
#pragma once

#include <filesystem>
#include <string>
#include <type_traits>

namespace quillbox {

// A template, so that only the branch of this system's path is compiled.
template <class Path = std::filesystem::path>
std::string engine_file_name(const Path& file) {
  if constexpr (std::is_same_v<typename Path::value_type, char>) {
    return file.native();
  } else {
    std::u8string text = file.u8string();
    return std::string(text.begin(), text.end());
  }
}

}  // namespace quillbox
