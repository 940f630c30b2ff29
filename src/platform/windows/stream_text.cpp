#include "platform/windows/stream_text.h"

#include "platform/windows/utf8_sequences.h"

namespace quillbox::platform {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Calls whole(run) for each longest run of whole characters and
// invalid(byte) for each byte between them, in order.
template <typename Whole, typename Invalid>
void each_run(std::string_view text, Whole whole, Invalid invalid) {
  while (!text.empty()) {
    std::size_t run = 0;
    while (run < text.size()) {
      if (static_cast<unsigned char>(text[run]) < 0x80) {
        ++run;
        continue;
      }
      const Sequence sequence = first_sequence(text.substr(run));
      if (sequence.kind != SequenceKind::whole) break;
      run += sequence.length;
    }
    if (run > 0) whole(text.substr(0, run));
    text.remove_prefix(run);
    if (text.empty()) return;
    invalid(text[0]);
    text.remove_prefix(1);
  }
}

// Appends the UTF-16 of whole UTF-8 characters.
void append_wide(std::wstring& wide, std::string_view characters) {
  const int count = static_cast<int>(characters.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, characters.data(), count, nullptr, 0);
  if (size <= 0) return;
  const std::size_t at = wide.size();
  wide.resize(at + static_cast<std::size_t>(size));
  MultiByteToWideChar(CP_UTF8, 0, characters.data(), count, wide.data() + at, size);
}

wchar_t character_of_byte(char byte, UINT code_page) {
  if (code_page == 0 || code_page == CP_UTF8) return kReplacement;
  wchar_t character = kReplacement;
  if (MultiByteToWideChar(code_page, 0, &byte, 1, &character, 1) != 1) return kReplacement;
  return character;
}

// The size of wide in code_page. Code pages that refuse to be asked for no
// look-alikes (the ISO-2022 ones, UTF-7, GB 18030 and some others) are
// converted without that flag.
int size_in_code_page(std::wstring_view wide, UINT code_page, DWORD& flags) {
  const int count = static_cast<int>(wide.size());
  flags = WC_NO_BEST_FIT_CHARS;
  int size =
      WideCharToMultiByte(code_page, flags, wide.data(), count, nullptr, 0, nullptr, nullptr);
  if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    size = WideCharToMultiByte(code_page, flags, wide.data(), count, nullptr, 0, nullptr, nullptr);
  }
  return size;
}

// Appends wide in code_page; false when the system cannot convert to it.
bool append_in_code_page(std::string& bytes, std::wstring_view wide, UINT code_page) {
  if (wide.empty()) return true;
  DWORD flags = 0;
  const int size = size_in_code_page(wide, code_page, flags);
  if (size <= 0) return false;
  const std::size_t at = bytes.size();
  bytes.resize(at + static_cast<std::size_t>(size));
  WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()),
                      bytes.data() + at, size, nullptr, nullptr);
  return true;
}

// The UTF-16 of bytes that are whole characters of code_page; empty when
// some byte makes none, or the system lacks the code page. flags: 0 or
// MB_ERR_INVALID_CHARS.
std::wstring wide_of_characters(std::string_view bytes, UINT code_page, DWORD flags) {
  if (bytes.empty()) return {};
  const int count = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(code_page, flags, bytes.data(), count, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(code_page, flags, bytes.data(), count, wide.data(), size);
  return wide;
}

void append_utf8(std::string& text, std::wstring_view wide) {
  const int count = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return;
  const std::size_t at = text.size();
  text.resize(at + static_cast<std::size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, text.data() + at, size, nullptr, nullptr);
}

// The UTF-8 of bytes in code_page, one character at a time: the shortest
// run of bytes (up to the code page's longest character) that makes one,
// or else one byte as it is.
std::string utf8_of_each_character(std::string_view bytes, UINT code_page, std::size_t longest) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t length = 1;
    std::wstring character;
    for (; length <= longest && length <= bytes.size(); ++length) {
      character = wide_of_characters(bytes.substr(0, length), code_page, MB_ERR_INVALID_CHARS);
      if (!character.empty()) break;
    }
    if (character.empty()) {
      text.push_back(bytes[0]);
      bytes.remove_prefix(1);
      continue;
    }
    append_utf8(text, character);
    bytes.remove_prefix(length);
  }
  return text;
}

}  // namespace

std::wstring console_text(std::string_view text, UINT code_page) {
  std::wstring wide;
  wide.reserve(text.size());
  each_run(
      text, [&wide](std::string_view run) { append_wide(wide, run); },
      [&wide, code_page](char byte) { wide.push_back(character_of_byte(byte, code_page)); });
  return wide;
}

std::string code_page_text(std::string_view text, UINT code_page) {
  std::string bytes;
  bytes.reserve(text.size());
  std::wstring wide;
  each_run(
      text,
      [&bytes, &wide, code_page](std::string_view run) {
        wide.clear();
        append_wide(wide, run);
        // A code page that this system lacks gets the characters' UTF-8.
        if (!append_in_code_page(bytes, wide, code_page)) bytes.append(run);
      },
      [&bytes](char byte) { bytes.push_back(byte); });
  return bytes;
}

std::string utf8_of_code_page_text(std::string_view bytes, UINT code_page) {
  if (bytes.empty()) return {};
  std::wstring wide = wide_of_characters(bytes, code_page, MB_ERR_INVALID_CHARS);
  // Code pages that refuse to be asked for strict conversion (as in
  // size_in_code_page) are converted without it.
  if (wide.empty() && GetLastError() == ERROR_INVALID_FLAGS) {
    wide = wide_of_characters(bytes, code_page, 0);
  }
  std::string text;
  if (!wide.empty()) {
    append_utf8(text, wide);
    return text;
  }
  CPINFO information{};
  if (!GetCPInfo(code_page, &information)) return std::string(bytes);
  return utf8_of_each_character(bytes, code_page, information.MaxCharSize);
}

}  // namespace quillbox::platform
