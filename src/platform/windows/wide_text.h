// Text between the engine and the wide Windows API: the engine's strings
// are UTF-8, the system's are UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillbox::platform {

// UTF-16 of UTF-8 text; invalid bytes become U+FFFD. For text that is
// shown, never for a name or a value that must stay what it is.
std::wstring wide_from_utf8(std::string_view text);

// UTF-8 of UTF-16 text; unpaired surrogates become U+FFFD. For text that
// is shown, never for a name or a value that must stay what it is.
std::string utf8_from_wide(std::wstring_view text);

// UTF-16 of UTF-8 text, character for character; absent when the text is
// not UTF-8 (invalid bytes, an encoded surrogate).
std::optional<std::wstring> exact_wide_from_utf8(std::string_view text);

// UTF-8 of UTF-16 text, character for character; absent when it holds an
// unpaired surrogate, which UTF-8 cannot carry.
std::optional<std::string> exact_utf8_from_wide(std::wstring_view text);

// The form of path that the wide file API takes at any length: absolute,
// with "\" between its parts and the "\\?\" prefix (UNC paths as
// "\\?\UNC\server\share\..."). Relative paths are taken from the current
// directory, "/" and "\" both separate directories. A device path
// ("\\.\C:\folder\app.ini", "\\.\NUL") is resolved as any other and given
// the "\\?\" prefix in place of its own; a path that has that prefix
// already is taken as it stands. Empty on failure, and when the path is
// not UTF-8.
std::wstring system_path(std::string_view path);

// A system path with the name appended, one "\" between them; empty when
// the name is not UTF-8.
std::wstring joined(const std::wstring& directory, std::string_view name);

}  // namespace quillbox::platform
