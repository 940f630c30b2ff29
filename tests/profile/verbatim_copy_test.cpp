#include "profile/write/verbatim_copy.h"

#include <gtest/gtest.h>
#include <quillbox/profile.h>

#include <random>
#include <string>

#include "pass_harness.h"
#include "support/utf16_stored.h"

namespace quillbox {
namespace {

using M = Verb;

TEST(VerbatimCopy, KnowsWhenBlocksEqualLines) {
  EXPECT_TRUE(copies_verbatim("a\nb\n", false));
  EXPECT_TRUE(copies_verbatim("a\rb\n", false));
  EXPECT_FALSE(copies_verbatim("a\r\nb\n", false));
  EXPECT_TRUE(copies_verbatim("a\r\n\r\n", true));
  EXPECT_TRUE(copies_verbatim("a\rb\r\n", true));
  EXPECT_FALSE(copies_verbatim("a\r\nb\n", true));
  EXPECT_FALSE(copies_verbatim("\n", true));
}

// Texts built from the bytes that matter to the line rules, so that CR, CR
// LF, Ctrl-Z, NUL, headers and missing final line feeds fall everywhere,
// block boundaries included; and characters whose UTF-16 units hold the
// bytes of line feed, CR, "[" and Ctrl-Z (U+5B0A, U+0D0A, U+0A5B, U+1A00).
std::string random_text(std::mt19937& random) {
  static const std::string kPieces[] = {"[S]",
                                        "[T]",
                                        "k=1",
                                        "k=v",
                                        "a=2",
                                        ";c",
                                        "x",
                                        " ",
                                        "\n",
                                        "\n",
                                        "\n",
                                        "\r\n",
                                        "\r\n",
                                        "\r",
                                        "\x1a",
                                        std::string(1, '\0'),
                                        "=",
                                        "\xE5\xAC\x8A",
                                        "\xE0\xB4\x8A",
                                        "\xE0\xA9\x9B",
                                        "\xE1\xA8\x80"};
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(0, 60);
  std::string text;
  for (int n = length(random); n > 0; --n) text += kPieces[piece(random)];
  return text;
}

TEST(VerbatimCopy, BlocksGiveTheSameBytesAsLines) {
  std::mt19937 random(12345);
  const M modes[] = {M::write,       M::prepend,      M::append,        M::write_quoted,
                     M::write_blind, M::write_pair,   M::comment_out,   M::remove,
                     M::delete_pair, M::comment_pair, M::remove_section};
  const std::size_t block_sizes[] = {1, 2, 3, 5, 8, 64, LineReader::kDefaultBlockSize};
  for (int round = 0; round < 400; ++round) {
    const std::string utf8 = random_text(random);
    Request request{modes[static_cast<std::size_t>(round) % std::size(modes)], "S", "k", "v", {}};
    // The text as it stands, and stored as UTF-16 in either byte order.
    for (const std::string& text : {utf8, test::utf16_stored(utf8, test::Utf16Order::little_endian),
                                    test::utf16_stored(utf8, test::Utf16Order::big_endian)}) {
      std::string by_lines = test::run_rewrite(text, request, CopyPath::line_by_line).text;
      for (std::size_t block_size : block_sizes) {
        EXPECT_EQ(test::run_rewrite(text, request, CopyPath::in_blocks, block_size).text, by_lines)
            << "block " << block_size << " text " << ::testing::PrintToString(text);
      }
    }
  }
}

TEST(VerbatimCopy, LargeTextsAcrossFullBlocks) {
  // Many full blocks before and after the section, with a CR LF, a lone CR,
  // a missing final line feed and a Ctrl-Z at the far end.
  std::string filler;
  for (int i = 0; i < 20000; ++i)
    filler += "[A" + std::to_string(i) + "]\nkey=value " + std::to_string(i) + "\n";
  const std::string texts[] = {
      filler + "[S]\nk=1\n" + filler,
      filler + "[S]\nk=1\n" + filler + "a=1\r\nb=\rc\n" + filler + "last",
      filler + "[S]\r\nk=1\n" + filler + "end\r",
      "[S]\r\nk=1\r\n" + filler + "z=1\x1a" + filler,
  };
  for (const std::string& text : texts) {
    Request request{M::write, "S", "k", "v", {}};
    EXPECT_EQ(test::run_rewrite(text, request, CopyPath::in_blocks).text,
              test::run_rewrite(text, request, CopyPath::line_by_line).text);
  }
}

}  // namespace
}  // namespace quillbox
