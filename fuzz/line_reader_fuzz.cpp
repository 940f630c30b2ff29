// The line reader against the plain model of lines, with the text handed
// over in reads of every size the fuzzer picks, and reads that fail; and
// the reader over the same text in memory against the one over the file,
// whole lines and lines in pieces.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fuzz_support.h"
#include "platform/platform.h"
#include "platform/posix/system_calls.h"
#include "text/line_reader.h"

namespace {

using quillbox::fuzz::check;
using quillbox::fuzz::quoted;

// The text that the fake read hands out, and how.
struct Feed {
  std::string text;
  std::size_t at = 0;
  std::vector<std::size_t> sizes;  // the size of each read in turn, cycled
  std::size_t reads = 0;
  std::size_t fail_at = 0;  // the read that fails (counted from 1), 0 = none
};

Feed feed;

ssize_t fake_read(int, void* buffer, size_t count) {
  ++feed.reads;
  if (feed.fail_at != 0 && feed.reads == feed.fail_at) {
    errno = EIO;
    return -1;
  }
  if (feed.reads % 7 == 3 && feed.sizes.size() > 1) {
    errno = EINTR;
    return -1;
  }
  std::size_t size = feed.sizes[feed.reads % feed.sizes.size()];
  size = std::min({size, static_cast<std::size_t>(count), feed.text.size() - feed.at});
  std::memcpy(buffer, feed.text.data() + feed.at, size);
  feed.at += size;
  return static_cast<ssize_t>(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::fuzz::Input input(data, size);
  feed = Feed{};
  std::uint8_t count = input.byte() % 4;
  for (std::uint8_t i = 0; i <= count; ++i) feed.sizes.push_back(1 + input.byte() % 40);
  std::uint8_t failing = input.byte();
  feed.fail_at = failing < 200 ? 0 : failing - 199u;
  bool ask_first = input.byte() % 2 == 1;
  feed.text = input.rest();

  quillbox::platform::calls().read = fake_read;
  quillbox::LineReader reader(5);
  bool crlf = ask_first && reader.first_line_ends_with_crlf();
  bool mark = ask_first && reader.had_byte_order_mark();
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  quillbox::platform::calls().read = quillbox::platform::real_calls().read;

  std::vector<std::string> expected = quillbox::fuzz::split_lines(feed.text);
  std::string detail = "text " + quoted(feed.text);
  if (reader.failed()) {
    check(
        lines.size() <= expected.size() && std::equal(lines.begin(), lines.end(), expected.begin()),
        "lines before a failed read are the text's first lines", detail);
    return 0;
  }
  check(feed.fail_at == 0 || feed.reads < feed.fail_at, "a failed read is reported", detail);
  check(lines == expected, "lines are the text's lines", detail);
  // The same text in memory, in blocks of the first read's size.
  quillbox::LineReader memory(feed.text, feed.sizes.front());
  std::vector<std::string> from_memory;
  while (memory.next(line)) from_memory.emplace_back(line);
  check(from_memory == lines && !memory.failed(), "a text in memory reads as its file", detail);
  // Lines put together from their pieces, in blocks of the last read's size.
  quillbox::LineReader pieces(feed.text, feed.sizes.back());
  std::vector<std::string> joined(1);
  std::string_view piece;
  bool ends_line = false;
  while (pieces.next_piece(piece, ends_line)) {
    joined.back().append(piece);
    if (ends_line) joined.emplace_back();
  }
  check(joined.back().empty(), "no line is left under way", detail);
  joined.pop_back();
  check(joined == lines, "pieces make the text's lines", detail);
  if (ask_first && !expected.empty()) {
    check(crlf == quillbox::fuzz::first_line_ends_with_crlf(feed.text),
          "first line's end is reported", detail);
    check(mark == (feed.text.substr(0, 3) == "\xEF\xBB\xBF" && feed.text.find('\x1A') != 0 &&
                   feed.text.find('\x1A') > 2),
          "byte-order mark is reported", detail);
  }
  return 0;
}
