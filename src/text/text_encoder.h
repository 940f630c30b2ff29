// Encodes the engine's UTF-8 to the stored bytes of a text in one of the
// forms of text_form.h, piece by piece, as a LineWriter writes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "text/ansi_text.h"
#include "text/text_form.h"

namespace quillbox {

class TextEncoder {
 public:
  // For an encoding other than utf8 (whose bytes are stored as they are).
  TextEncoder(TextEncoding encoding, unsigned code_page)
      : encoding_(encoding), code_page_(code_page) {}

  // Appends the stored bytes of text to out. A character cut at the end of
  // text waits for the rest from the next call. False once some text had
  // no stored form: bytes that are not (generalised) UTF-8, a character
  // the code page lacks, a surrogate pair written as two surrogates.
  bool encode(std::string_view text, std::string& out);

  // From now on, a character of an ANSI text that `forms` holds is written
  // in the bytes given there (or not at all, when they conflict).
  void keep_forms(SecondForms forms) { kept_ = std::move(forms); }

  // The text, whole characters, went to the file as its stored bytes
  // instead, bypassing the encoder: what follows must still not pair with
  // its last unit.
  void passed_by(std::string_view text);

  // Everything given so far had a stored form and ended on a whole
  // character.
  bool whole() const { return !failed_ && held_size_ == 0; }

  // Text, on its own, has a stored form (as encode() would find).
  bool holds(std::string_view text) const;

 private:
  bool encode_utf16(std::string_view text, std::string& out);
  bool take_held(std::string_view& text, std::string& out);

  TextEncoding encoding_;
  unsigned code_page_;
  char held_[4] = {};
  std::size_t held_size_ = 0;
  bool after_high_surrogate_ = false;
  bool failed_ = false;
  SecondForms kept_;
};

}  // namespace quillbox
