// Text and paths between the tests and the wide Windows calls: the tests'
// strings are UTF-8, the system's UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::test {

std::wstring wide_text(std::string_view utf8);
std::string utf8_text(std::wstring_view wide);

// The path with "\" between its parts: the form every Windows call takes.
std::wstring windows_path(std::string_view utf8);

// The form that the wide file calls take at any length: absolute, with the
// "\\?\" prefix.
std::wstring long_path(std::string_view utf8);

}  // namespace quillbox::test
