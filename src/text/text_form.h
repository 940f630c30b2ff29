// How a text file is stored: its encoding, its byte-order mark and its line
// end. A reader finds the form of the text it reads; a writer that rewrites
// the text stores it in the same form.
#pragma once

namespace quillbox {

// The engine holds every text as UTF-8 (lines of bytes); these are the
// forms a file may store it in.
enum class TextEncoding {
  // The bytes as they are: UTF-8, or on POSIX any bytes at all.
  utf8,
  // UTF-16, little-endian or big-endian: after its byte-order mark, or
  // without one where its first bytes tell (unmarked_utf16.h).
  utf16le,
  utf16be,
  // The system's ANSI code page (Windows only): a file without a mark that
  // is not UTF-8.
  ansi,
};

struct TextForm {
  TextEncoding encoding = TextEncoding::utf8;
  // The text begins with the byte-order mark of its encoding.
  bool byte_order_mark = false;
  // Its lines end with CR LF (else LF).
  bool crlf = false;
  // The code page of an ANSI text; 0 for every other encoding.
  unsigned code_page = 0;
};

}  // namespace quillbox
