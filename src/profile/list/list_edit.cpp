// The list commands: read a key's value whole, rebuild it as a list, and
// store it with one plain write, all under the write's lock.
#include "profile/list/list_edit.h"

#include <optional>
#include <string>

#include "profile/core/edit_rules.h"
#include "profile/core/verb_traits.h"
#include "profile/core/write_texts.h"
#include "profile/engine.h"
#include "profile/line_syntax.h"
#include "profile/list/list_rebuild.h"
#include "profile/read/section_scan.h"
#include "profile/write/rewrite_pass.h"
#include "profile/write/safe_replacement.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// The list to edit, and whether it is the element itself.
struct ReadList {
  std::string value;
  std::string_view list;
  bool is_element = false;
};

// The key's whole value as the list to edit, read from the locked profile
// itself; a missing key, or one with an empty value, reads as the element
// itself. False when the profile cannot be read in full: an error is never
// taken for a missing key. The input is back at its start afterwards.
bool read_list(LineReader& input, std::string_view section, std::string_view key,
               std::string_view element, ReadList& read) {
  std::string& value = read.value;
  bool found = false;
  if (find_section(input, section)) {
    std::string_view line;
    while (!found && next_key_line(input, line)) {
      if (!key_line_holds(line, key)) continue;
      value.assign(value_of(line));
      found = true;
    }
  }
  if (input.failed() || !input.rewind()) return false;
  read.is_element = !found || value.empty();
  read.list = read.is_element ? element : std::string_view(value);
  return true;
}

}  // namespace

Result<std::int16_t> carry_out_list_edit(const FileName& file, const Request& request) {
  // The value is read and written back under the one lock of the write, so
  // that no other writer's change falls in between and is lost.
  RebuiltList rebuilt;
  auto rebuild = [&](std::optional<std::string_view> list) {
    rebuilt = rebuild_list(request.verb, list, request.value, request.data);
    // The old value may hold a NUL byte, which would cut the list short.
    return rebuilt.count != 0 && rebuilt.value.find('\0') == std::string::npos;
  };
  ProfilePass existing = [&](LineReader& input, LineWriter& output, bool& ok) -> std::int16_t {
    ReadList read;
    ok = read_list(input, request.section, request.key, request.value, read);
    // A list read from the element puts the element into the profile.
    if (ok && read.is_element && breaks_line(request.value)) ok = false;
    ok = ok && rebuild(read.list);
    if (!ok) return 0;
    return run_rewrite_pass(input, output, write_of_list(request, rebuilt.value));
  };
  ProfilePass missing = [&](LineReader&, LineWriter& output, bool& ok) -> std::int16_t {
    // A missing profile reads as nothing at all.
    ok = rebuild(std::nullopt);
    if (!ok) return 0;
    return run_creation_pass(output, write_of_list(request, rebuilt.value));
  };
  // The write of an empty value gives 0, and so does the edit.
  Result<std::int16_t> written =
      result_of(replace_or_create_reporting(file, existing, &missing), file);
  if (!written || *written == 0) return written;
  return saturate(rebuilt.count);
}

}  // namespace quillbox
