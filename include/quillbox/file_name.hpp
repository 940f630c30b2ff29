// The name of a profile as every function of the engine takes it: UTF-8
// text. It is made of a std::filesystem::path, or of UTF-8 text (a string
// literal, a char*, a std::string or a std::string_view, and in C++20 a
// u8"" literal), and means the same file on every system: on Windows the
// text is converted from UTF-8, never read in the ANSI code page. Nothing
// else becomes a name: a type that merely converts into a path (a
// std::wstring, a directory_entry) is made a path on purpose first. The
// system's own form (UTF-16 on Windows) is made from it once, where the
// file is opened.
//
//   quillbox::apply("caf\xC3\xA9.ini", edits);                      // UTF-8
//   quillbox::apply(std::filesystem::path(L"caf\u00E9.ini"), edits);  // the same file
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quillbox {

class FileName {
  // UTF-8 text: what converts to a std::string_view (null pointers aside).
  template <class Text>
  static constexpr bool is_text =
      std::is_convertible_v<const Text&, std::string_view> && !std::is_same_v<Text, std::nullptr_t>;
#if defined(__cpp_char8_t)
  template <class Text>
  static constexpr bool is_u8_text = std::is_convertible_v<const Text&, std::u8string_view> &&
                                     !std::is_same_v<Text, std::nullptr_t>;
#endif

 public:
  // A name given in UTF-8 text.
  template <class Text, std::enable_if_t<is_text<Text>, int> = 0>
  FileName(const Text& utf8) : text_(std::string_view(utf8)) {}
#if defined(__cpp_char8_t)
  template <class Text, std::enable_if_t<is_u8_text<Text>, int> = 0>
  FileName(const Text& utf8) : FileName(from_u8(utf8)) {}
#endif

  // The name that a path holds (on Windows its UTF-16 converted). Only a
  // std::filesystem::path itself.
  template <class Path, std::enable_if_t<std::is_same_v<Path, std::filesystem::path>, int> = 0>
  FileName(const Path& path) : FileName(from_path(path)) {}

  // The same, by name: a name given in UTF-8, as a program's command-line
  // words are, and the name that a path holds.
  static FileName from_utf8(std::string_view utf8) {
    return FileName(Taken{}, std::string(utf8));
  }

  // A template, so that only the branch of this system's paths is compiled.
  template <class Path = std::filesystem::path>
  static FileName from_path(const Path& path) {
    if constexpr (std::is_same_v<typename Path::value_type, char>) {
      return FileName(Taken{}, path.native());
    } else {
      // std::string before C++20, std::u8string from it on.
      const auto text = path.u8string();
      return FileName(Taken{}, std::string(text.begin(), text.end()));
    }
  }

  const std::string& utf8() const noexcept {
    return text_;
  }
  const char* c_str() const noexcept {
    return text_.c_str();
  }
  bool empty() const noexcept {
    return text_.empty();
  }

  // The std::filesystem::path that names the same file on this system: on
  // POSIX the bytes as they are, on Windows the text converted to UTF-16.
  // A template, as from_path is.
  template <class Path = std::filesystem::path>
  Path path() const {
    if constexpr (std::is_same_v<typename Path::value_type, char>) {
      return Path(text_);
    } else {
#if defined(__cpp_char8_t)
      return Path(std::u8string(text_.begin(), text_.end()));
#else
      return std::filesystem::u8path(text_.begin(), text_.end());
#endif
    }
  }

 private:
  // The bytes of a name as they stand.
  struct Taken {};
  FileName(Taken, std::string text) : text_(std::move(text)) {}

#if defined(__cpp_char8_t)
  static FileName from_u8(std::u8string_view utf8) {
    return FileName(Taken{}, std::string(utf8.begin(), utf8.end()));
  }
#endif

  std::string text_;
};

}  // namespace quillbox
