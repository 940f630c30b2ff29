#include "support/windows_text.h"

#include <algorithm>

#include "platform/windows/wide_text.h"

namespace quillbox::test {

std::wstring wide_text(std::string_view utf8) {
  return platform::wide_from_utf8(utf8);
}

std::string utf8_text(std::wstring_view wide) {
  return platform::utf8_from_wide(wide);
}

std::wstring wide_word(std::string_view utf8) {
  std::wstring word;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    const bool surrogate = byte(i) == 0xED && byte(i + 1) >= 0xA0 && byte(i + 1) <= 0xBF &&
                           byte(i + 2) >= 0x80 && byte(i + 2) <= 0xBF;
    if (!surrogate) continue;
    word += wide_text(utf8.substr(start, i - start));
    word += static_cast<wchar_t>(0xD000 | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F));
    start = i + 3;
    i += 2;
  }
  return word + wide_text(utf8.substr(start));
}

std::wstring windows_path(std::string_view utf8) {
  std::wstring path = wide_text(utf8);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

std::wstring long_path(std::string_view utf8) {
  const std::wstring path = platform::system_path(utf8);
  return path.empty() ? windows_path(utf8) : path;
}

}  // namespace quillbox::test
