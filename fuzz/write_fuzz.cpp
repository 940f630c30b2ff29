// Every write command's engine function on a real file: refused texts leave
// it alone, a missing profile is created (or not) as the mode says, an
// existing one keeps the rewrite properties, its byte-order mark and its line
// ends, and no temporary file is left.
#include <quillbox/profile.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "profile/line_syntax.h"
#include "rewrite_properties.h"

namespace {

using quillbox::fuzz::check;

std::int16_t call_mode(const quillbox::fuzz::WriteRequest& r, const std::string& path) {
  const char* s = r.section.c_str();
  const char* k = r.key ? r.key->c_str() : nullptr;
  const char* v = r.value ? r.value->c_str() : nullptr;
  const char* f = path.c_str();
  switch (r.mode) {
    case 1:
      return quillbox::insert_profile_string(s, k, v, f);
    case 2:
      return quillbox::append_profile_string(s, k, v, f);
    case 3:
      return quillbox::write_profile_quoted(s, k, v, f);
    case 4:
      return quillbox::write_profile_blind(s, k, v, f);
    case 5:
      return quillbox::write_profile_pair(s, k, v, f);
    case 6:
      return quillbox::comment_profile_key(s, k, f);
    case 7:
      return quillbox::delete_profile_key(s, k, f);
    case 8:
      return quillbox::delete_profile_pair(s, k, v, f);
    case 9:
      return quillbox::comment_profile_pair(s, k, v, f);
    case 10:
      return quillbox::delete_profile_section(s, f);
    default:
      return quillbox::write_profile_string(s, k, v, f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::fuzz::Input input(data, size);
  quillbox::fuzz::WriteRequest request;
  std::uint8_t choice = input.byte();
  request.mode = choice % 11;
  bool missing = choice >= 240;
  request.section = input.text();
  std::string key = input.text();
  std::string value = input.text();
  std::string old_text = input.rest();
  if (quillbox::fuzz::read_as_utf16(old_text)) return 0;
  if (request.mode != 10) request.key = key;
  if (request.mode <= 5 || request.mode == 8 || request.mode == 9) request.value = value;

  const std::string& directory = quillbox::fuzz::scratch_directory();
  const std::string path = directory + "/profile.ini";
  unlink(path.c_str());
  if (!missing) quillbox::fuzz::put_file(path, old_text);
  std::int16_t result = call_mode(request, path);
  check(quillbox::write_mode == 0, "the write mode is set back");

  std::string detail = "mode " + std::to_string(request.mode) + (missing ? " (missing)" : "") +
                       " section " + quillbox::fuzz::quoted(request.section) + " key " +
                       quillbox::fuzz::quoted(key) + " value " + quillbox::fuzz::quoted(value) +
                       "\nold text " + quillbox::fuzz::quoted(old_text);
  std::vector<std::string> names = quillbox::fuzz::entries(directory);
  std::optional<std::string> new_text = quillbox::fuzz::get_file(path);
  bool refused = request.section.empty() ||
                 quillbox::fuzz::refused_by_write(request.section, request.key.value_or(""),
                                                  request.value.value_or(""));
  if (missing) {
    bool creates = request.mode <= 5 && !refused;
    check(names.size() == (creates ? 1u : 0u), "only the profile is created", detail);
    if (!creates) {
      check(result == (refused ? 0 : 1), "a missing profile gives 1 (0 when refused)", detail);
      return 0;
    }
    std::string quote = request.mode == 3 ? "\"" : "";
    check(new_text == "[" + request.section + "]\n" + key + "=" + quote + value + quote + "\n",
          "a missing profile is created with two lines", detail);
    check(result == quillbox::saturate(value.size()), "creation gives the value's length", detail);
    return 0;
  }
  check(names.size() == 1, "no temporary file is left", detail);
  if (refused) {
    check(result == 0 && new_text == old_text, "a refused write changes nothing", detail);
    return 0;
  }
  check(new_text.has_value(), "the profile is still there", detail);
  quillbox::fuzz::check_rewrite(old_text, *new_text, request, result, detail);
  bool mark = old_text.substr(0, 3) == "\xEF\xBB\xBF";
  check((new_text->substr(0, 3) == "\xEF\xBB\xBF") == mark ||
            quillbox::fuzz::rewrite_may_change_form(old_text),
        "a byte-order mark is kept", detail);
  if (quillbox::fuzz::first_line_ends_with_crlf(old_text)) {
    for (std::size_t at = new_text->find('\n'); at != std::string::npos;
         at = new_text->find('\n', at + 1)) {
      check(at > 0 && (*new_text)[at - 1] == '\r', "CR LF line ends are kept", detail);
    }
  }
  return 0;
}
