// The lines of a profile read whole into one block of memory, each ended by
// one line feed. The block never moves once it is read, so views into it
// stay valid while it lives.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace quillbox {

class LineReader;

class TextBlock {
 public:
  // Reads every line of input by the line rules; nullopt when a read failed.
  // Throws std::bad_alloc when the text does not fit in memory.
  static std::optional<TextBlock> read(LineReader& input);

  std::string_view text() const { return {bytes_.get(), size_}; }

 private:
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };

  TextBlock() = default;
  void append(std::string_view bytes);

  std::unique_ptr<char, Free> bytes_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

}  // namespace quillbox
