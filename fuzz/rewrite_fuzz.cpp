// The rewrite pass, stream to stream, for every edit of one key or section,
// on any old contents.
#include <iterator>
#include <quillbox/verbs.hpp>

#include "fuzz_support.h"
#include "profile/write/rewrite_pass.h"
#include "rewrite_properties.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace {

// The edits by the number of their write mode, as the properties name them.
constexpr quillbox::Verb kVerbOfMode[] = {
    quillbox::Verb::write,        quillbox::Verb::prepend,        quillbox::Verb::append,
    quillbox::Verb::write_quoted, quillbox::Verb::write_blind,    quillbox::Verb::write_pair,
    quillbox::Verb::comment_out,  quillbox::Verb::remove,         quillbox::Verb::delete_pair,
    quillbox::Verb::comment_pair, quillbox::Verb::remove_section,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::fuzz::Input input(data, size);
  quillbox::fuzz::WriteRequest request;
  request.mode = input.byte() % static_cast<int>(std::size(kVerbOfMode));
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
    // Texts the edit does not take are empty.
    const std::string edit_key = request.key.value_or("");
    const std::string edit_value = request.value.value_or("");
    const quillbox::Request edit{
        kVerbOfMode[request.mode], request.section, edit_key, edit_value, {}};
    result = quillbox::run_rewrite_pass(reader, writer, edit);
    quillbox::fuzz::check(writer.flush(), "the output is written");
  }
  std::string detail = "mode " + std::to_string(request.mode) + " section " +
                       quillbox::fuzz::quoted(request.section) + " key " +
                       quillbox::fuzz::quoted(key) + " value " + quillbox::fuzz::quoted(value) +
                       "\nold text " + quillbox::fuzz::quoted(old_text);
  quillbox::fuzz::check_rewrite(old_text, out.contents(), request, result, detail);
  return 0;
}
