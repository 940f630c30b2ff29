// JSON text of the program's output: strings made of any bytes.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::cli {

// Appends `bytes` to `out` as a JSON string, quotes included. UTF-8
// characters stay as they are, but for the quote, the backslash and the
// controls (U+0000 to U+001F, DEL, U+0080 to U+009F, U+2028, U+2029), which
// are escaped (\n, \t, \u001b, ...). A byte that begins no character, and
// each byte of a surrogate's three-byte form (which UTF-8 does not allow),
// is written as the unpaired surrogate U+DC00 + byte (\udcff for 0xFF):
// readers that decode with "surrogateescape" get the bytes back, and no
// byte is lost.
void append_json_string(std::string& out, std::string_view bytes);

// The same, as a string of its own.
std::string json_string(std::string_view bytes);

// "true" or "false".
std::string_view json_bool(bool value);

}  // namespace quillbox::cli
