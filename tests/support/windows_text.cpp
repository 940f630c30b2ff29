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
