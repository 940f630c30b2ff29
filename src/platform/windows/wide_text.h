// Text between the engine and the wide Windows API: the engine's strings
// are UTF-8, the system's are UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::platform {

// UTF-16 of UTF-8 text; invalid bytes become U+FFFD.
std::wstring wide_from_utf8(std::string_view text);

// UTF-8 of UTF-16 text; unpaired surrogates become U+FFFD.
std::string utf8_from_wide(std::wstring_view text);

// The form of path that the wide file API takes at any length: absolute,
// with "\" between its parts and the "\\?\" prefix (UNC paths as
// "\\?\UNC\server\share\..."). Relative paths are taken from the current
// directory, "/" and "\" both separate directories. Empty on failure.
std::wstring system_path(std::string_view path);

// A system path with the name appended, one "\" between them.
std::wstring joined(const std::wstring& directory, std::string_view name);

}  // namespace quillbox::platform
