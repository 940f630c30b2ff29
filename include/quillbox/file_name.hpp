// The name of a profile as the engine takes it: UTF-8 text, made on
// purpose, never by an implicit conversion of a char* or a std::string
// (which would leave open in which encoding the bytes are meant). The
// system's own form (UTF-16 on Windows) is made from it once, where the
// file is opened.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>

namespace quillbox {

class FileName {
 public:
  // A name given in UTF-8, as a program's command-line words are.
  static FileName from_utf8(std::string_view utf8) { return FileName(std::string(utf8)); }

  // The name that a path holds (on Windows its UTF-16 converted). A
  // template, so that only the branch of this system's paths is compiled.
  template <class Path = std::filesystem::path>
  static FileName from_path(const Path& path) {
    if constexpr (std::is_same_v<typename Path::value_type, char>) {
      return FileName(path.native());
    } else {
      // std::string before C++20, std::u8string from it on.
      const auto text = path.u8string();
      return FileName(std::string(text.begin(), text.end()));
    }
  }

  const std::string& utf8() const noexcept { return text_; }
  const char* c_str() const noexcept { return text_.c_str(); }
  bool empty() const noexcept { return text_.empty(); }

 private:
  explicit FileName(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

}  // namespace quillbox
