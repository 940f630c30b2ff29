// Text and paths between the tests and the wide Windows calls: the tests'
// strings are UTF-8, the system's UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::test {

std::wstring wide_text(std::string_view utf8);
std::string utf8_text(std::wstring_view wide);

// A command-line word as UTF-16: UTF-8, except that the three bytes that
// would encode a surrogate (ED A0 80 for U+D800) stand for that UTF-16
// unit alone, so that a test can hand the program a word that UTF-8 cannot
// carry.
std::wstring wide_word(std::string_view utf8);

// The path with "\" between its parts: the form every Windows call takes.
std::wstring windows_path(std::string_view utf8);

// The form that the wide file calls take at any length: absolute, with the
// "\\?\" prefix.
std::wstring long_path(std::string_view utf8);

}  // namespace quillbox::test
