#include "profile/read/section_dump.h"

#include "profile/read/section_scan.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {

std::size_t dump_section(LineReader& input, std::string_view section, LineWriter& output) {
  std::size_t count = 0;
  each_key_line(input, section, [&](std::string_view line) {
    output.write_line(line);
    count += line.size() + (input.last_had_line_feed() ? 2 : 1);
    return true;
  });
  return input.failed() ? 0 : count;
}

}  // namespace quillbox
