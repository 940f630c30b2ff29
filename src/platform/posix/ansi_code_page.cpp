#include "platform/ansi_code_page.h"

namespace quillbox::platform {

// No ANSI code page: text files without a byte-order mark are taken as
// their bytes.
unsigned ansi_code_page() {
  return 0;
}

bool is_lead_byte(unsigned, unsigned char) {
  return false;
}

std::size_t ansi_character_to_utf16(unsigned, std::string_view, char16_t (&)[2]) {
  return 0;
}

bool utf16_to_ansi(unsigned, std::u16string_view, std::string&) {
  return false;
}

}  // namespace quillbox::platform
