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

}  // namespace quillbox::platform
