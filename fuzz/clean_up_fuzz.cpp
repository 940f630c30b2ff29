// The clean-up of a real file: exactly the comment lines, empty lines and
// lines of blanks go, so nothing that the reader sees changes; the
// byte-order mark and the line ends stay; no temporary file is left.
#include <quillbox/profile.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "profile/line_syntax.h"

namespace {

using quillbox::fuzz::check;

bool dropped(std::string_view line) {
  if (line.empty() || line.front() == ';') return true;
  bool indented = line.front() == ' ' || line.front() == '\t' || line.front() == '\v';
  return indented && quillbox::first_non_blank(line) == line.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string old_text(reinterpret_cast<const char*>(data), size);
  if (quillbox::fuzz::read_as_utf16(old_text)) return 0;
  const std::string& directory = quillbox::fuzz::scratch_directory();
  const std::string path = directory + "/profile.ini";
  quillbox::fuzz::put_file(path, old_text);
  std::int16_t result = quillbox::clean_up_profile(path.c_str());

  std::optional<std::string> new_text = quillbox::fuzz::get_file(path);
  std::string detail = "old text " + quillbox::fuzz::quoted(old_text) + "\nnew text " +
                       quillbox::fuzz::quoted(new_text.value_or("(none)"));
  check(quillbox::fuzz::entries(directory).size() == 1, "no temporary file is left", detail);
  check(new_text.has_value(), "the profile is still there", detail);
  if (quillbox::fuzz::rewrite_may_change_form(old_text)) {
    unlink(path.c_str());
    return 0;
  }
  std::vector<std::string> old_lines = quillbox::fuzz::rewritable_lines(old_text);
  std::vector<std::string> new_lines = quillbox::fuzz::split_lines(*new_text);
  // Which lines go is decided on the lines as read; those that stay come
  // back as a writer with these line ends gives them back.
  std::vector<std::string> expected;
  std::vector<std::string> read_lines = quillbox::fuzz::split_lines(old_text);
  for (std::size_t i = 0; i < read_lines.size(); ++i) {
    if (!dropped(read_lines[i])) expected.push_back(old_lines[i]);
  }
  check(new_lines == expected, "exactly the comments and blank lines are dropped", detail);
  for (const auto& [section, key] : quillbox::fuzz::visible_pairs(old_lines, new_lines)) {
    check(quillbox::fuzz::visible_value(old_lines, section, key) ==
              quillbox::fuzz::visible_value(new_lines, section, key),
          "a clean-up changes no value", detail);
  }
  check(quillbox::fuzz::section_names(old_lines) == quillbox::fuzz::section_names(new_lines),
        "a clean-up keeps every section", detail);
  check(result == quillbox::saturate(new_text->size()) ||
            result == static_cast<std::int16_t>(new_text->size() & 0xFFFF),
        "the result is the new size", detail);
  bool mark = old_text.substr(0, 3) == "\xEF\xBB\xBF";
  check((new_text->substr(0, 3) == "\xEF\xBB\xBF") == mark, "a byte-order mark is kept", detail);
  if (quillbox::fuzz::first_line_ends_with_crlf(old_text)) {
    for (std::size_t at = new_text->find('\n'); at != std::string::npos;
         at = new_text->find('\n', at + 1)) {
      check(at > 0 && (*new_text)[at - 1] == '\r', "CR LF line ends are kept", detail);
    }
  }
  unlink(path.c_str());
  return 0;
}
