// find_byte gives what memchr gives, at every alignment of the text, every
// length around the scanner's steps, and every place of the byte sought;
// it reads nothing outside the text (a guard byte just past it and just
// before it is never found).
#include "platform/byte_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace quillbox::platform {
namespace {

TEST(ByteSearch, FindsWhatMemchrFinds) {
  std::vector<char> buffer(512, 'a');
  for (std::size_t start = 1; start < 40; ++start) {
    for (std::size_t size = 0; size < 200; ++size) {
      char* text = buffer.data() + start;
      text[-1] = 'x';
      text[size] = 'x';
      EXPECT_EQ(find_byte(text, size, 'x'), nullptr) << start << " " << size;
      for (std::size_t at = 0; at < size; ++at) {
        text[at] = 'x';
        if (size > at + 1) text[size - 1] = 'x';
        const char* expected = static_cast<const char*>(std::memchr(text, 'x', size));
        ASSERT_EQ(find_byte(text, size, 'x'), expected) << start << " " << size << " " << at;
        text[at] = 'a';
        text[size - 1] = 'a';
      }
      text[-1] = 'a';
      text[size] = 'a';
    }
  }
}

TEST(ByteSearch, EveryByteValue) {
  std::vector<char> text(300);
  for (int value = 0; value < 256; ++value) {
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i % 256);
    const char byte = static_cast<char>(value);
    EXPECT_EQ(find_byte(text.data(), text.size(), byte), text.data() + value) << value;
  }
}

}  // namespace
}  // namespace quillbox::platform
