// Decodes the stored bytes of a text in one of the forms of text_form.h to
// the engine's UTF-8, block by block, as a LineReader reads them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/ansi_text.h"
#include "text/text_form.h"
#include "text/utf16_text.h"

namespace quillbox {

class TextDecoder {
 public:
  // For an encoding other than utf8 (whose bytes need no decoding).
  TextDecoder(TextEncoding encoding, unsigned code_page);

  // The most bytes of UTF-8 that one byte of stored text decodes to.
  static constexpr std::size_t kGrowth = 3;

  // Decodes the characters of raw to out (room for kGrowth bytes per byte
  // of raw). Bytes that may begin a character whose end is still to come
  // are not taken, unless `end_of_text`; an odd last byte of UTF-16 is
  // never taken.
  Converted decode(std::string_view raw, bool end_of_text, char* out);

  // The decoder of an ANSI text; nullptr for UTF-16.
  AnsiDecoder* ansi() { return ansi_ ? &*ansi_ : nullptr; }

 private:
  TextEncoding encoding_;
  std::optional<AnsiDecoder> ansi_;
};

}  // namespace quillbox
