#include "cli/standard_input_word.h"

#include <unistd.h>

#include "platform/platform.h"
#include "profile/line_syntax.h"

namespace quillbox::cli {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

bool read_standard_input_word(int fd, std::string& word) {
  word.clear();
  // On a file, read in blocks and seek back to the blank after the word; a
  // pipe or terminal can give nothing back, so it is read byte by byte.
  const bool seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
  std::string block(seekable ? kBlockSize : 1, '\0');
  for (;;) {
    const ssize_t got = platform::read_some(fd, block.data(), block.size());
    if (got < 0) return false;
    if (got == 0) return !word.empty();
    const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
    std::size_t start = 0;
    if (word.empty()) {
      while (start < bytes.size() && is_blank(bytes[start])) ++start;
    }
    std::size_t stop = start;
    while (stop < bytes.size() && !is_blank(bytes[stop])) ++stop;
    word.append(bytes.substr(start, stop - start));
    if (stop < bytes.size()) {
      if (seekable) ::lseek(fd, static_cast<off_t>(stop) - got, SEEK_CUR);
      return true;
    }
  }
}

}  // namespace quillbox::cli
