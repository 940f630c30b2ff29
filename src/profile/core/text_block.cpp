#include "profile/core/text_block.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "profile/core/line_blocks.h"
#include "text/line_reader.h"

namespace quillbox {
namespace {

constexpr std::size_t kFirstRoom = 64 * 1024;

}  // namespace

// Runs of whole lines go in as they were read; any other line piece by
// piece, so that a long one stands in memory only once, in the block.
std::optional<TextBlock> TextBlock::read(LineReader& input) {
  TextBlock block;
  std::string_view piece;
  bool ends_line = false;
  for (;;) {
    std::string_view lines = input.buffered_lines();
    std::size_t whole = lines_without_crlf(lines);
    if (whole > 0) {
      block.append(lines.substr(0, whole));
      input.skip_buffered(whole);
      continue;
    }
    if (!input.next_piece(piece, ends_line)) break;
    block.append(piece);
    if (ends_line) block.append("\n");
  }
  if (input.failed()) return std::nullopt;
  return block;
}

// A large block grows by realloc, which moves its pages instead of copying
// them: the text never stands in memory twice while it is read.
void TextBlock::append(std::string_view bytes) {
  if (bytes.empty()) return;
  if (bytes.size() > room_ - size_) {
    std::size_t room = std::max({2 * room_, size_ + bytes.size(), kFirstRoom});
    char* grown = static_cast<char*>(std::realloc(bytes_.get(), room));
    if (grown == nullptr) throw std::bad_alloc();
    static_cast<void>(bytes_.release());
    bytes_.reset(grown);
    room_ = room;
  }
  std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

}  // namespace quillbox
