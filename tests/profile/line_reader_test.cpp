#include "text/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/utf16_stored.h"
#include "text_file.h"

#ifndef _WIN32
#include "fault_injection.h"
#endif

namespace quillbox {
namespace {

struct Lines {
  std::vector<std::string> lines;
  std::vector<std::string> stored;  // each line as the text stores it, from its pieces
  bool last_had_line_feed = false;
  bool bom = false;
  bool crlf = false;
  TextForm form;
};

// Stores text in a temporary file and collects what the reader delivers.
Lines read_all(const std::string& text, std::size_t block_size = LineReader::kDefaultBlockSize) {
  test::TextFile file(text);
  LineReader reader(file.fd(), block_size);
  Lines result;
  result.bom = reader.had_byte_order_mark();
  result.crlf = reader.first_line_ends_with_crlf();
  result.form = reader.form();
  std::string_view line;
  while (reader.next(line)) {
    result.lines.emplace_back(line);
    result.last_had_line_feed = reader.last_had_line_feed();
  }
  return result;
}

struct Case {
  std::string text;
  std::vector<std::string> lines;
};

// Lines put together from the reader's pieces, and from the stored bytes of
// each; none but those of the first line, which the reader has looked ahead
// at, stores more than `most` bytes (a read's, unless given).
Lines read_in_pieces(const std::string& text, std::size_t block_size, std::size_t most = 0) {
  test::TextFile file(text);
  LineReader reader(file.fd(), block_size);
  Lines result;
  result.crlf = reader.first_line_ends_with_crlf();
  std::string line;
  std::string stored;
  std::string_view piece;
  bool ends = false;
  while (reader.next_piece(piece, ends)) {
    EXPECT_TRUE(result.lines.empty() || reader.stored_line().size() <= (most ? most : block_size))
        << piece;
    line.append(piece);
    stored.append(reader.stored_line());
    if (!ends) continue;
    result.lines.push_back(line);
    result.stored.push_back(stored);
    result.last_had_line_feed = reader.last_had_line_feed();
    line.clear();
    stored.clear();
  }
  EXPECT_EQ(line, "") << "a line left under way";
  return result;
}

TEST(LineReader, SplitsLinesAsTheTextFormatSays) {
  using namespace std::string_literals;
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},        // last line without a line feed
      {"a\r\nb\r\n", {"a", "b"}},  // CR before LF belongs to the line end
      {"a\rb\n", {"a\rb"}},        // a CR elsewhere stays
      {"a\nb\r", {"a", "b"}},      // a CR that ends the text ends the line
      {"a\n\r", {"a", ""}},        // ... also when the line is otherwise empty
      {"a\r\r\n", {"a\r"}},        // only the CR right before the LF goes
      {"a\nb\x1a"
       "c\nd\n",
       {"a", "b"}},                            // Ctrl-Z ends the text
      {"a\n\x1a\n", {"a"}},                    // nothing after the Ctrl-Z, no extra line
      {"a\0b\n"s, {"a\0b"s}},                  // NUL is an ordinary byte
      {"\xEF\xBB\xBF[S]\n", {"[S]"}},          // byte-order mark dropped
      {"x\xEF\xBB\xBF\n", {"x\xEF\xBB\xBF"}},  // ... only at the very start
  };
  for (const Case& c : cases) {
    const Lines whole = read_all(c.text);
    EXPECT_EQ(whole.lines, c.lines) << "text: " << c.text;
    // Lines that the reads cut anywhere, CR LF included, whole or in pieces.
    for (std::size_t block_size = 1; block_size <= 5; ++block_size) {
      for (const Lines& got : {read_all(c.text, block_size), read_in_pieces(c.text, block_size)}) {
        EXPECT_EQ(got.lines, c.lines) << "text: " << c.text << ", blocks of " << block_size;
        EXPECT_EQ(got.last_had_line_feed, whole.last_had_line_feed) << c.text;
        EXPECT_EQ(got.crlf, whole.crlf) << c.text;
      }
    }
  }
}

TEST(LineReader, DeliversLongLinesWhole) {
  std::string long_line(300 * 1024 + 7, 'v');
  long_line[0] = 'k';
  long_line[1] = '=';
  Lines result = read_all("[S]\n" + long_line + "\r\nz=1");
  ASSERT_EQ(result.lines.size(), 3u);
  EXPECT_EQ(result.lines[1], long_line);
  EXPECT_EQ(result.lines[2], "z=1");
  EXPECT_FALSE(result.last_had_line_feed);
}

TEST(LineReader, ReportsFormatOfFirstLine) {
  EXPECT_TRUE(read_all("[S]\r\nk=v\n").crlf);
  EXPECT_FALSE(read_all("[S]\nk=v\r\n").crlf);
  EXPECT_FALSE(read_all("[S]\r").crlf);
  EXPECT_TRUE(read_all("\xEF\xBB\xBF[S]\n").bom);
  EXPECT_FALSE(read_all("[S]\n").bom);
}

// UTF-16 texts are delivered in generalised UTF-8, whatever the reads cut:
// a unit, a surrogate pair, the mark.
TEST(LineReader, DecodesUtf16AfterItsMark) {
  using test::Utf16Order;
  const Case cases[] = {
      {"[S]\r\nk=v\r\n", {"[S]", "k=v"}},
      {"\xC3\xA4=\xE4\xB8\xAD\n\xF0\x9F\x98\x80", {"\xC3\xA4=\xE4\xB8\xAD", "\xF0\x9F\x98\x80"}},
      {"a\xED\xA0\x80\nb\xED\xB0\x80", {"a\xED\xA0\x80", "b\xED\xB0\x80"}},  // unpaired
      {"\xED\xA0\x80", {"\xED\xA0\x80"}},  // a high surrogate ends the text
      {"a\nb\x1a"
       "c\n",
       {"a", "b"}},                                          // U+001A ends the text
      {"\xE1\xA8\x80\xD0\x9A\n", {"\xE1\xA8\x80\xD0\x9A"}},  // units holding byte 1A
  };
  for (Utf16Order order : {Utf16Order::little_endian, Utf16Order::big_endian}) {
    for (const Case& c : cases) {
      for (std::size_t block_size :
           {std::size_t{1}, std::size_t{3}, LineReader::kDefaultBlockSize}) {
        Lines got = read_all(test::utf16_stored(c.text, order), block_size);
        EXPECT_EQ(got.lines, c.lines) << "text: " << c.text << ", blocks of " << block_size;
        EXPECT_FALSE(got.bom);  // the mark of UTF-8 only
      }
    }
  }
}

// UTF-16 comes in pieces too, each of them whole characters, which keep
// their stored bytes: lines that the reads cut anywhere, a CR at a piece's
// end held back, a surrogate pair and lone surrogates, a long line. A
// piece stores at most a read and a few bytes.
TEST(LineReader, GivesUtf16InPiecesThatKeepTheirStoredBytes) {
  using test::Utf16Order;
  const std::string long_line =
      "k=" + std::string(200, 'v') + "\xF0\x9F\x98\x80\r" + std::string(99, 'w');
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\n", {"a\rb"}},
      {"a\nb\r", {"a", "b"}},
      {"a\n\r", {"a", ""}},
      {"a\r\r\n", {"a\r"}},
      {"\xC3\xA4=\xE4\xB8\xAD\r\n\xF0\x9F\x98\x80x",
       {"\xC3\xA4=\xE4\xB8\xAD", "\xF0\x9F\x98\x80x"}},
      {"a\xED\xA0\x80\nb\xED\xB0\x80\xED\xA0\x80", {"a\xED\xA0\x80", "b\xED\xB0\x80\xED\xA0\x80"}},
      {"[S]\r\n" + long_line + "\r\n" + long_line + "\r", {"[S]", long_line, long_line}},
      {"a\nb\x1a"
       "c\n",
       {"a", "b"}},
  };
  for (Utf16Order order : {Utf16Order::little_endian, Utf16Order::big_endian}) {
    for (const Case& c : cases) {
      const std::string text = test::utf16_stored(c.text, order);
      const Lines whole = read_all(text);
      EXPECT_EQ(whole.lines, c.lines) << "text: " << c.text;
      for (std::size_t block_size : {1, 2, 3, 5, 8, 64}) {
        SCOPED_TRACE("text: " + c.text + ", blocks of " + std::to_string(block_size));
        const Lines got = read_in_pieces(text, block_size, 2 * block_size + 2);
        EXPECT_EQ(got.lines, c.lines);
        EXPECT_EQ(got.last_had_line_feed, whole.last_had_line_feed);
        ASSERT_EQ(got.stored.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
          EXPECT_EQ(got.stored[i], test::utf16_stored(c.lines[i], order, false)) << "line " << i;
        }
      }
    }
  }
}

// UTF-16 without its mark (as cmd /u writes it) is told by its start: an
// ASCII character with a NUL beside it, and a first line feed byte that is
// UTF-16's, however the reads cut the start.
TEST(LineReader, DecodesUtf16WithoutAMarkThatBeginsWithAscii) {
  using test::Utf16Order;
  const std::string long_line = "; " + std::string(700, 'x');  // beyond the bytes that tell
  const Case cases[] = {
      {"[S]\r\nk=v\r\n", {"[S]", "k=v"}},
      {"\n[\xE8\xA8\xAD]\n\xC3\xA4=1", {"", "[\xE8\xA8\xAD]", "\xC3\xA4=1"}},
      {"k", {"k"}},
      {"[S]", {"[S]"}},
      {long_line + "\n[S]\n", {long_line, "[S]"}},
  };
  const std::pair<Utf16Order, TextEncoding> orders[] = {
      {Utf16Order::little_endian, TextEncoding::utf16le},
      {Utf16Order::big_endian, TextEncoding::utf16be}};
  for (const auto& [order, encoding] : orders) {
    for (const Case& c : cases) {
      for (std::size_t block_size :
           {std::size_t{1}, std::size_t{3}, LineReader::kDefaultBlockSize}) {
        SCOPED_TRACE("text: " + c.text + ", blocks of " + std::to_string(block_size));
        Lines got = read_all(test::utf16_stored(c.text, order, false), block_size);
        EXPECT_EQ(got.lines, c.lines);
        EXPECT_EQ(got.form.encoding, encoding);
        EXPECT_FALSE(got.form.byte_order_mark);
      }
    }
  }
}

#ifndef _WIN32
// A read that fails while the start of the text is still being read gives
// no line: the bytes so far do not tell in which form the text is (here
// UTF-16LE without a mark, cut before the NUL of its first line feed).
TEST(LineReader, GivesNoLineOfAStartThatAFailedReadCutShort) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::size_t first_read;
  } cases[] = {
      {"\x01\0\x5C\x80\n\0"s, 5},
      {"k\0=\0v\0\n\0[\0"s, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: " + c.text);
    test::TextFile file(c.text);
    test::FailingCall broken("read", 2);
    LineReader reader(file.fd(), c.first_read);
    std::string_view line;
    EXPECT_FALSE(reader.next(line)) << line;
    EXPECT_TRUE(reader.failed());
  }
}
#endif

// Other texts that hold NUL bytes are their bytes: no 8-bit text is read
// as UTF-16.
TEST(LineReader, TakesOtherTextsWithNulBytesAsTheyAre) {
  using namespace std::string_literals;
  const Case cases[] = {
      {"a\0b\n"s, {"a\0b"s}},             // its line feed is not UTF-16LE's: at an odd place
      {"a\0\nb\0\n"s, {"a\0"s, "b\0"s}},  // ... nor here: no NUL after it
      {"\0a\nb"s, {"\0a"s, "b"}},         // ... nor UTF-16BE's: at an even place
      {"\0\0k\0\n"s, {"\0\0k\0"s}},       // no ASCII character first
      {"\xE9\0=\0\n"s, {"\xE9\0=\0"s}},
      {"[A]\nk=a\0b\n"s, {"[A]", "k=a\0b"s}},
  };
  for (const Case& c : cases) {
    for (std::size_t block_size : {std::size_t{1}, std::size_t{3}, LineReader::kDefaultBlockSize}) {
      SCOPED_TRACE("text: " + c.text + ", blocks of " + std::to_string(block_size));
      Lines got = read_all(c.text, block_size);
      EXPECT_NE(got.form.encoding, TextEncoding::utf16le);
      EXPECT_NE(got.form.encoding, TextEncoding::utf16be);
      // On Windows a text that is not UTF-8 is ANSI, its lines in UTF-8.
      if (got.form.encoding == TextEncoding::utf8) {
        EXPECT_EQ(got.lines, c.lines);
      }
    }
  }
}

TEST(LineReader, KeepsTheOddLastByteOfUtf16Aside) {
  for (std::size_t block_size : {std::size_t{1}, LineReader::kDefaultBlockSize}) {
    test::TextFile file(test::utf16_stored("k=v", test::Utf16Order::little_endian) + "\n");
    LineReader reader(file.fd(), block_size);
    EXPECT_EQ(reader.form().encoding, TextEncoding::utf16le);
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "k=v");
    EXPECT_FALSE(reader.next(line));
    EXPECT_EQ(reader.undecodable_tail(), "\n");
  }
}

}  // namespace
}  // namespace quillbox
