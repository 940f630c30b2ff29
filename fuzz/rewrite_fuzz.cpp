// The rewrite pass, stream to stream, in every mode, on any old contents.
#include <quillbox/profile.h>

#include "fuzz_support.h"
#include "profile/write/rewrite_pass.h"
#include "rewrite_properties.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::fuzz::Input input(data, size);
  quillbox::fuzz::WriteRequest request;
  request.mode = input.byte() % 11;
  request.section = input.text();
  std::string key = input.text();
  std::string value = input.text();
  std::string old_text = input.rest();
  if (quillbox::fuzz::read_as_utf16(old_text)) return 0;
  if (request.mode != 10) request.key = key;
  bool needs_value = request.mode <= 5 || request.mode == 8 || request.mode == 9;
  if (needs_value) request.value = value;
  if (request.section.empty() ||
      quillbox::fuzz::refused_by_write(request.section, request.key.value_or(""),
                                       request.value.value_or(""))) {
    return 0;
  }

  quillbox::fuzz::MemoryFile in(old_text);
  quillbox::fuzz::MemoryFile out("");
  std::int16_t result;
  {
    quillbox::LineReader reader(in.fd());
    quillbox::LineWriter writer(out.fd());
    // As the replacement does: the old line ends and byte-order mark.
    writer.use_crlf(reader.first_line_ends_with_crlf());
    if (reader.had_byte_order_mark()) writer.write("\xEF\xBB\xBF");
    result = quillbox::rewrite_profile(
        reader, writer, request.section.c_str(), request.key ? request.key->c_str() : nullptr,
        request.value ? request.value->c_str() : nullptr, static_cast<std::int16_t>(request.mode));
    quillbox::fuzz::check(writer.flush(), "the output is written");
  }
  std::string detail = "mode " + std::to_string(request.mode) + " section " +
                       quillbox::fuzz::quoted(request.section) + " key " +
                       quillbox::fuzz::quoted(key) + " value " + quillbox::fuzz::quoted(value) +
                       "\nold text " + quillbox::fuzz::quoted(old_text);
  quillbox::fuzz::check_rewrite(old_text, out.contents(), request, result, detail);
  return 0;
}
