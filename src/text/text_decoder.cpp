#include "text/text_decoder.h"

namespace quillbox {

TextDecoder::TextDecoder(TextEncoding encoding, unsigned code_page) : encoding_(encoding) {
  if (encoding == TextEncoding::ansi) ansi_.emplace(code_page);
}

Converted TextDecoder::decode(std::string_view raw, bool end_of_text, char* out) {
  switch (encoding_) {
    case TextEncoding::utf16le:
      return decode_utf16(raw, ByteOrder::little_endian, end_of_text, out);
    case TextEncoding::utf16be:
      return decode_utf16(raw, ByteOrder::big_endian, end_of_text, out);
    case TextEncoding::ansi:
      return ansi_->decode(raw, end_of_text, out);
    case TextEncoding::utf8:
      break;
  }
  raw.copy(out, raw.size());
  return {raw.size(), raw.size()};
}

}  // namespace quillbox
