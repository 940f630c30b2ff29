// Any sequence of UTF-16 units, unpaired surrogates included, read by the
// line reader and copied unchanged by the writer gives back the same bytes,
// however the reads cut it: the decoding at the reader's edge and the
// encoding at the writer's lose nothing.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "profile/write/verbatim_copy.h"
#include "text/line_reader.h"
#include "text/line_writer.h"
#include "text_file.h"

namespace quillbox {
namespace {

// A unit of every kind: ASCII, line feeds, two- and three-byte characters,
// high and low surrogates (paired or not, as they fall). No CR, whose place
// before a line feed the line rules may change, and no Ctrl-Z.
unsigned random_unit(std::mt19937& random) {
  static constexpr unsigned kKinds[][2] = {
      {0x20, 0x7E},     {0x0A, 0x0A},     {0x80, 0x7FF},    {0x800, 0xD7FF},
      {0xD800, 0xDBFF}, {0xDC00, 0xDFFF}, {0xE000, 0xFFFF},
  };
  const auto& kind = kKinds[std::uniform_int_distribution<std::size_t>(0, 6)(random)];
  return std::uniform_int_distribution<unsigned>(kind[0], kind[1])(random);
}

TEST(Utf16RoundTrip, EveryUnitComesBackAsItWas) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    const bool little_endian = round % 2 == 0;
    std::string text = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    const int units = std::uniform_int_distribution<int>(0, 200)(random);
    for (int i = 0; i <= units; ++i) {
      unsigned unit = i == units ? 0x0A : random_unit(random);
      char low = static_cast<char>(unit & 0xFF);
      char high = static_cast<char>(unit >> 8);
      text += little_endian ? std::string{low, high} : std::string{high, low};
    }
    if (round % 3 == 0) text += '\x0A';  // an odd last byte
    const std::size_t block_size = std::uniform_int_distribution<std::size_t>(1, 9)(random);
    test::TextFile in(text);
    test::TextFile out;
    {
      LineReader reader(in.fd(), block_size);
      LineWriter writer(out.fd());
      writer.begin_text(reader.form());
      copy_rest(reader, writer);
      writer.write_stored(reader.undecodable_tail());
      EXPECT_TRUE(writer.encoded_everything());
      ASSERT_TRUE(writer.flush());
    }
    ASSERT_EQ(out.contents(), text) << "round " << round << ", blocks of " << block_size;
  }
}

}  // namespace
}  // namespace quillbox
