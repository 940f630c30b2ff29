#include "cli/error_output.h"

#include <string>

#include "platform/standard_streams.h"

namespace quillbox::cli {

void write_error(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece);
  // Nothing sensible is left to do when standard error itself fails.
  static_cast<void>(platform::write_to_stream(platform::kStandardError, text));
}

}  // namespace quillbox::cli
