// The system's ANSI code page: what Windows programs (Notepad's "ANSI",
// most older INI files) write text in when they write neither UTF-8 nor
// UTF-16. POSIX has none: there a text without a byte-order mark is its
// bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillbox::platform {

// The code page's number; 0 where there is none (POSIX, or a Windows
// system set to UTF-8).
unsigned ansi_code_page();

// Does byte begin a character of two bytes in code_page?
bool is_lead_byte(unsigned code_page, unsigned char byte);

// The UTF-16 units (1 or 2) of one character of code_page, given as its
// bytes, stored in units; 0 when the bytes are no character there.
std::size_t ansi_character_to_utf16(unsigned code_page, std::string_view character,
                                    char16_t (&units)[2]);

// Appends the bytes of UTF-16 text in code_page to out; false when some
// character has none there (no look-alike or default character stands in
// for it), out then holding part of the text.
bool utf16_to_ansi(unsigned code_page, std::u16string_view text, std::string& out);

}  // namespace quillbox::platform
