#include "text/ansi_text.h"

#include <algorithm>
#include <cstring>

#include "platform/ansi_code_page.h"
#include "text/utf8_text.h"

namespace quillbox {
namespace {

// The form of code_point among forms; nullptr when it has none there.
template <class Forms>
auto form_of(Forms& forms, char32_t code_point) -> decltype(forms.data()) {
  auto found = std::find_if(forms.begin(), forms.end(),
                            [&](const SecondForm& form) { return form.code_point == code_point; });
  return found == forms.end() ? nullptr : &*found;
}

}  // namespace

AnsiDecoder::AnsiDecoder(unsigned code_page) : code_page_(code_page) {
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    lead_[byte - 0x80] = platform::is_lead_byte(code_page, static_cast<unsigned char>(byte));
  }
}

// The entry of a character's bytes, found through the platform: a single
// code point, or none (bytes that make no character, or more than one).
std::uint32_t AnsiDecoder::entry_of(std::string_view bytes) const {
  char16_t units[2];
  std::size_t count = platform::ansi_character_to_utf16(code_page_, bytes, units);
  char32_t code_point = 0;
  if (count == 1 && !is_surrogate(units[0])) {
    code_point = units[0];
  } else if (count == 2 && is_high_surrogate(units[0]) && is_low_surrogate(units[1])) {
    code_point = 0x10000 + ((char32_t{units[0]} - 0xD800) << 10) + (char32_t{units[1]} - 0xDC00);
  } else {
    return kKnown;
  }
  std::string back;
  bool own =
      platform::utf16_to_ansi(code_page_, std::u16string_view(units, count), back) && back == bytes;
  return kKnown | kCharacter | (own ? 0 : kSecond) | code_point;
}

std::uint32_t AnsiDecoder::single(unsigned char byte) {
  std::uint32_t& entry = singles_[byte - 0x80];
  if (entry == 0) {
    char character = static_cast<char>(byte);
    entry = entry_of(std::string_view(&character, 1));
  }
  return entry;
}

std::uint32_t AnsiDecoder::pair(unsigned char lead, unsigned char trail) {
  if (!pairs_) pairs_.reset(new std::uint32_t[128 * 256]());
  std::uint32_t& entry = pairs_[(lead - 0x80u) * 256 + trail];
  if (entry == 0) {
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    entry = entry_of(std::string_view(bytes, 2));
  }
  return entry;
}

AnsiDecoder::Step AnsiDecoder::step(const unsigned char* at, std::size_t left, bool end_of_text) {
  if (lead_[at[0] - 0x80] == 0) return {single(at[0]), 1};
  if (left == 1) return {kKnown, end_of_text ? std::size_t{1} : 0};
  std::uint32_t entry = pair(at[0], at[1]);
  // A lead byte without a second byte that makes a character with it
  // stands for itself.
  return (entry & kCharacter) != 0 ? Step{entry, 2} : Step{kKnown, 1};
}

Converted AnsiDecoder::decode(std::string_view raw, bool end_of_text, char* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  Converted done;
  while (done.taken < raw.size()) {
    std::size_t ascii = ascii_prefix(raw.substr(done.taken));
    if (ascii > 0) {
      std::memcpy(out + done.given, raw.data() + done.taken, ascii);
      done.taken += ascii;
      done.given += ascii;
      continue;
    }
    Step character = step(bytes + done.taken, raw.size() - done.taken, end_of_text);
    if (character.length == 0) break;
    char32_t code_point = (character.entry & kCharacter) != 0 ? character.entry & kCodePoint
                                                              : kRawByteBase + bytes[done.taken];
    if ((character.entry & kSecond) != 0) second_form_met_ = true;
    done.given += put_utf8(code_point, out + done.given);
    done.taken += character.length;
  }
  return done;
}

SecondForms AnsiDecoder::second_forms(std::string_view stored) {
  SecondForms forms;
  const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
  // Each character of stored, with its entry.
  auto each_character = [&](auto visit) {
    for (std::size_t at = 0; at < stored.size();) {
      if (bytes[at] < 0x80) {
        ++at;
        continue;
      }
      Step character = step(bytes + at, stored.size() - at, true);
      visit(character.entry, stored.substr(at, character.length));
      at += character.length;
    }
  };
  each_character([&](std::uint32_t entry, std::string_view form) {
    if ((entry & kSecond) == 0) return;
    char32_t code_point = entry & kCodePoint;
    if (SecondForm* known = form_of(forms, code_point)) {
      known->conflicting =
          known->conflicting || std::string_view(known->bytes, known->size) != form;
      return;
    }
    SecondForm& added = forms.emplace_back();
    added.code_point = code_point;
    added.size = static_cast<std::uint8_t>(form.copy(added.bytes, sizeof added.bytes));
  });
  if (forms.empty()) return forms;
  // The code page's own form of one of them beside it.
  each_character([&](std::uint32_t entry, std::string_view) {
    if ((entry & (kCharacter | kSecond)) != kCharacter) return;
    if (SecondForm* known = form_of(forms, entry & kCodePoint)) known->conflicting = true;
  });
  return forms;
}

bool encode_ansi(unsigned code_page, std::string_view text, std::string& out,
                 const SecondForms& kept) {
  std::u16string run;  // characters to convert in one call
  auto convert_run = [&] {
    bool converted = platform::utf16_to_ansi(code_page, run, out);
    run.clear();
    return converted;
  };
  while (!text.empty()) {
    auto byte = static_cast<unsigned char>(text.front());
    if (byte < 0x80 && run.empty()) {
      out += text.front();
      text.remove_prefix(1);
      continue;
    }
    Utf8Character c = first_character(text);
    if (c.length == 0) return false;
    text.remove_prefix(c.length);
    const SecondForm* second = kept.empty() ? nullptr : form_of(kept, c.code_point);
    if (second != nullptr) {
      if (second->conflicting || !convert_run()) return false;
      out.append(second->bytes, second->size);
    } else if (stands_for_raw_byte(c.code_point)) {
      if (!convert_run()) return false;
      out += static_cast<char>(c.code_point - kRawByteBase);
    } else if (is_surrogate(c.code_point)) {
      return false;
    } else if (c.code_point < 0x10000) {
      run += static_cast<char16_t>(c.code_point);
    } else {
      run += static_cast<char16_t>(0xD800 + ((c.code_point - 0x10000) >> 10));
      run += static_cast<char16_t>(0xDC00 + ((c.code_point - 0x10000) & 0x3FF));
    }
  }
  return convert_run();
}

}  // namespace quillbox
