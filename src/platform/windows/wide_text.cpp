#include "platform/windows/wide_text.h"

#include <windows.h>

#include <string>

namespace quillbox::platform {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kUncStart = L"\\\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// flags: 0 (invalid input becomes U+FFFD) or MB_ERR_INVALID_CHARS. Absent
// when the strict conversion meets invalid input.
std::optional<std::wstring> to_wide(std::string_view text, DWORD flags) {
  if (text.empty()) return std::wstring();
  const int count = static_cast<int>(text.size());
  int size = MultiByteToWideChar(CP_UTF8, flags, text.data(), count, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, flags, text.data(), count, wide.data(), size);
  return wide;
}

// flags: 0 (unpaired surrogates become U+FFFD) or WC_ERR_INVALID_CHARS.
std::optional<std::string> to_utf8(std::wstring_view text, DWORD flags) {
  if (text.empty()) return std::string();
  const int count = static_cast<int>(text.size());
  int size = WideCharToMultiByte(CP_UTF8, flags, text.data(), count, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, flags, text.data(), count, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

bool starts_with(const std::wstring& text, std::wstring_view start) {
  return text.rfind(start, 0) == 0;
}

// The full path, from the current directory where path is relative; "/"
// becomes "\" and "." and ".." are resolved.
std::wstring full_path(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    DWORD size =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0) return {};
    if (size < full.size()) {
      full.resize(size);
      return full;
    }
    full.resize(size);
  }
}

}  // namespace

std::wstring wide_from_utf8(std::string_view text) {
  return to_wide(text, 0).value_or(std::wstring());
}

std::string utf8_from_wide(std::wstring_view text) {
  return to_utf8(text, 0).value_or(std::string());
}

std::optional<std::wstring> exact_wide_from_utf8(std::string_view text) {
  return to_wide(text, MB_ERR_INVALID_CHARS);
}

std::optional<std::string> exact_utf8_from_wide(std::wstring_view text) {
  return to_utf8(text, WC_ERR_INVALID_CHARS);
}

std::wstring system_path(std::string_view path) {
  std::optional<std::wstring> wide = exact_wide_from_utf8(path);
  if (!wide || wide->empty()) return {};
  // A path that already has the prefix is taken as it stands.
  if (starts_with(*wide, kLongPrefix)) return *wide;
  std::wstring full = full_path(*wide);
  if (full.empty()) return {};
  // A device path ("\\.\C:\...", and what a device name such as NUL
  // resolves to) names what the same path with "\\?\" names.
  if (starts_with(full, kDevicePrefix)) return std::wstring(kLongPrefix) + full.substr(4);
  if (starts_with(full, kUncStart)) return std::wstring(kLongUncPrefix) + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

std::wstring joined(const std::wstring& directory, std::string_view name) {
  std::optional<std::wstring> wide = exact_wide_from_utf8(name);
  if (!wide) return {};
  std::wstring path = directory;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + *wide;
}

}  // namespace quillbox::platform
