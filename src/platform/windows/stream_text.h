// UTF-8 text in the forms that the readers of a standard stream take: UTF-16
// for a console, a code page for a pipe or a file.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quillbox::platform {

// The UTF-16 of text, for a console. A byte that begins no character (a
// cut character counts as such bytes) is shown as the character that
// code_page gives that byte, as a file of the same bytes would show; as
// U+FFFD where the code page is UTF-8, or 0 (no console).
std::wstring console_text(std::string_view text, UINT code_page);

// The text in code_page (neither UTF-8 nor 0). A character that the code
// page does not hold becomes the code page's default character ("?"), never
// a look-alike; a byte that begins no character passes as it is.
std::string code_page_text(std::string_view text, UINT code_page);

// The inverse of code_page_text: the UTF-8 of bytes in code_page (neither
// UTF-8 nor 0). A byte that makes no character of the code page passes as
// it is; a code page that this system lacks gives the bytes as they are.
std::string utf8_of_code_page_text(std::string_view bytes, UINT code_page);

}  // namespace quillbox::platform
