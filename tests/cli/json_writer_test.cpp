#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include "cli/json_reader.h"

namespace quillbox::cli {
namespace {

TEST(JsonWriter, EscapesControlsQuotesAndBytesThatAreNoCharacter) {
  const struct {
    std::string_view bytes;
    std::string_view json;
  } cases[] = {
      {"", R"("")"},
      {"plain = text", R"("plain = text")"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string_view("\x00\x01\x1b\x1f\x7f", 5), R"("\u0000\u0001\u001b\u001f\u007f")"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"\xc2\x85\xe2\x80\xa8", R"("\u0085\u2028")"},
      // Bytes that begin no character, a cut sequence, an overlong form.
      {"\xff\x80", R"("\udcff\udc80")"},
      {"\xe2\x82", R"("\udce2\udc82")"},
      {"\xc0\xaf", R"("\udcc0\udcaf")"},
      // An unpaired UTF-16 unit in its three-byte form, which must not pair
      // with the escape after it.
      {"\xed\xa0\x80", R"("\udced\udca0\udc80")"},
      {"\xed\xac\x80\x88", R"("\udced\udcac\udc80\udc88")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_string(c.bytes), c.json) << c.json;
  }
}

// What the writer gives, the reader takes back to the same bytes, whatever
// they are.
TEST(JsonWriter, EveryByteReadsBack) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  bytes += "\xed\xb0\x80 \xf4\x8f\xbf\xbf";
  const JsonValues read = read_json_values(json_string(bytes));
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.values.size(), 1u);
  EXPECT_EQ(read.values[0].text, bytes);
}

}  // namespace
}  // namespace quillbox::cli
