// The single write's pass: the lines in front of the section and after it
// are copied as they stand, in blocks where that gives the same bytes; the
// section's lines go through the rules until nothing they do changes
// another line.
#include "profile/write/rewrite_pass.h"

#include "profile/core/edit_rules.h"
#include "profile/write/verbatim_copy.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// Copies lines up to the header line that opens `section` and gives that
// line; nullopt when the input ends first.
std::optional<std::string_view> copy_up_to_section(LineReader& input, LineWriter& output,
                                                   std::string_view section, CopyPath path,
                                                   const ClassicSyntax& syntax) {
  std::string_view line;
  std::string_view key;
  for (;;) {
    if (path == CopyPath::in_blocks) copy_up_to_header(input, output);
    if (!input.next(line)) return std::nullopt;
    if (syntax.classify(line, key) == LineClass::section_header && syntax.opens(line, section)) {
      return line;
    }
    output.write_line(line);
  }
}

void copy_lines(LineReader& input, LineWriter& output, CopyPath path) {
  if (path == CopyPath::in_blocks) {
    copy_rest(input, output);
    return;
  }
  std::string_view line;
  while (input.next(line)) output.write_line(line);
}

}  // namespace

std::int16_t run_rewrite_pass(LineReader& input, LineWriter& output, const Request& request,
                              CopyPath path) {
  const ClassicSyntax syntax{};
  OneRequest<> keys(request, syntax);
  EditRules<LineWriter, OneRequest<>> rules(output, keys, syntax);
  std::optional<std::string_view> header =
      copy_up_to_section(input, output, request.section, path, syntax);
  if (!header) {
    rules.add_section(request.section, false);
    return keys.result(rules.counts());
  }
  rules.open(*header);
  std::string_view line;
  while (!rules.finished()) {
    if (!input.next(line)) {
      rules.close(SectionEnd::profile);
      return keys.result(rules.counts());
    }
    if (!rules.take(line)) output.write_line(line);
  }
  copy_lines(input, output, path);
  return keys.result(rules.counts());
}

std::int16_t run_creation_pass(LineWriter& output, const Request& request) {
  OneRequest<> keys(request);
  EditRules<LineWriter, OneRequest<>> rules(output, keys);
  rules.add_section(request.section, true);
  return keys.result(rules.counts());
}

}  // namespace quillbox
