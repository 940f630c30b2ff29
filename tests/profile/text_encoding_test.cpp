// The pieces of the encodings at the reader's and writer's edges: the UTF-8
// check that tells an ANSI text on Windows, and the UTF-16 encoder, each fed
// in pieces that may cut a character anywhere.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/utf16_stored.h"
#include "text/text_encoder.h"
#include "text/utf8_text.h"

namespace quillbox {
namespace {

TEST(Utf8Check, TellsUtf8WhereverTheBlocksCutIt) {
  const struct {
    std::string text;
    bool utf8;
  } cases[] = {
      {"", true},
      {"plain ASCII, longer than eight bytes", true},
      {"Gr\xC3\xB6\xC3\x9F"
       "e \xE4\xB8\xAD \xF0\x9F\x98\x80",
       true},
      {"Gr\xF6\xDF"
       "e",
       false},                      // code page 1252
      {"\xC3", false},              // cut at the end
      {"\xC0\x80", false},          // overlong
      {"\xE0\x80\x80", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xED\x9F\xBF", true},       // U+D7FF, just below them
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"abc\x80", false},                      // a lone continuation byte
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true},  // U+FFFF, U+10FFFF
  };
  for (const auto& c : cases) {
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      Utf8Check check;
      check.feed(std::string_view(c.text).substr(0, cut));
      check.feed(std::string_view(c.text).substr(cut));
      EXPECT_EQ(check.passed(), c.utf8) << "case " << &c - cases << ", cut at " << cut;
    }
  }
}

// Strict UTF-8 by one character at a time: the check's fast loop must agree.
bool is_strict_utf8(std::string_view text) {
  while (!text.empty()) {
    Utf8Character c = first_character(text);
    if (c.length == 0 || is_surrogate(c.code_point)) return false;
    text.remove_prefix(c.length);
  }
  return true;
}

TEST(Utf8Check, AgreesWithACheckOfOneCharacterAtATime) {
  // The bytes at the edges of the ranges that lead and continuation bytes
  // have, and some ASCII.
  static constexpr unsigned char kBytes[] = {'a',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                             0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4, 0xF5};
  std::mt19937 random(8);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kBytes) - 1);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = round % 13; n > 0; --n) text += static_cast<char>(kBytes[pick(random)]);
    const std::size_t cut = text.empty() ? 0 : random() % (text.size() + 1);
    Utf8Check check;
    check.feed(std::string_view(text).substr(0, cut));
    check.feed(std::string_view(text).substr(cut));
    EXPECT_EQ(check.passed(), is_strict_utf8(text)) << ::testing::PrintToString(text) << " " << cut;
  }
}

// The check takes long runs of ASCII many bytes at a step: a byte that is
// not ASCII is seen wherever it stands in such a run.
TEST(Utf8Check, SeesEveryByteOfALongAsciiRun) {
  for (std::size_t at = 0; at < 100; ++at) {
    std::string text(100, 'a');
    text[at] = '\x80';
    Utf8Check lone;
    lone.feed(text);
    EXPECT_FALSE(lone.passed()) << "a lone continuation byte at " << at;
    text.replace(at, 1, "\xC3\xA4");
    Utf8Check whole;
    whole.feed(text);
    EXPECT_TRUE(whole.passed()) << "a whole character at " << at;
  }
}

TEST(TextEncoder, Utf16WhereverTheWritesCutIt) {
  const std::string text = "k=\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80\xED\xA0\x80\n";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    TextEncoder encoder(TextEncoding::utf16be, 0);
    std::string out;
    EXPECT_TRUE(encoder.encode(text.substr(0, cut), out));
    EXPECT_TRUE(encoder.encode(text.substr(cut), out));
    EXPECT_TRUE(encoder.whole());
    EXPECT_EQ(out, test::utf16_stored(text, test::Utf16Order::big_endian, false)) << cut;
  }
}

TEST(TextEncoder, RefusesTextWithoutAUtf16Form) {
  for (std::string_view text : {"\xFF", "a\xC3", "\xED\xA0\x80\xED\xB0\x80", "\xC0\xAF"}) {
    TextEncoder encoder(TextEncoding::utf16le, 0);
    std::string out;
    encoder.encode(text, out);
    EXPECT_FALSE(encoder.whole()) << text;
  }
}

}  // namespace
}  // namespace quillbox
