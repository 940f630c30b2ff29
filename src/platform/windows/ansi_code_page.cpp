#include "platform/ansi_code_page.h"

#include <windows.h>

namespace quillbox::platform {
namespace {

// Converts UTF-16 to code_page with no look-alike and no default character;
// false when a character has no bytes there.
bool to_code_page(unsigned code_page, const wchar_t* text, int count, std::string& bytes) {
  BOOL used_default = FALSE;
  int size = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, text, count, nullptr, 0, nullptr,
                                 &used_default);
  if (size <= 0 || used_default) return false;
  bytes.resize(static_cast<std::size_t>(size));
  used_default = FALSE;
  size = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, text, count, bytes.data(), size,
                             nullptr, &used_default);
  return size == static_cast<int>(bytes.size()) && !used_default;
}

}  // namespace

unsigned ansi_code_page() {
  UINT code_page = GetACP();
  return code_page == CP_UTF8 ? 0 : code_page;
}

bool is_lead_byte(unsigned code_page, unsigned char byte) {
  return IsDBCSLeadByteEx(code_page, byte) != 0;
}

std::size_t ansi_character_to_utf16(unsigned code_page, std::string_view character,
                                    char16_t (&units)[2]) {
  wchar_t wide[2];
  int count = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, character.data(),
                                  static_cast<int>(character.size()), wide, 2);
  if (count <= 0) return 0;
  for (int i = 0; i < count; ++i) units[i] = static_cast<char16_t>(wide[i]);
  return static_cast<std::size_t>(count);
}

bool utf16_to_ansi(unsigned code_page, std::u16string_view text, std::string& out) {
  if (text.empty()) return true;
  std::string bytes;
  if (!to_code_page(code_page, reinterpret_cast<const wchar_t*>(text.data()),
                    static_cast<int>(text.size()), bytes)) {
    return false;
  }
  out += bytes;
  return true;
}

}  // namespace quillbox::platform
