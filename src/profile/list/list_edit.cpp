// The list commands: read a key's value whole, edit it as a list, and store
// it with one plain write, all under the write's lock.
#include "profile/list/list_edit.h"

#include <optional>
#include <string>

#include "profile/core/edit_rules.h"
#include "profile/core/verb_traits.h"
#include "profile/core/write_texts.h"
#include "profile/engine.h"
#include "profile/line_syntax.h"
#include "profile/list/list_value.h"
#include "profile/read/section_scan.h"
#include "profile/write/rewrite_pass.h"
#include "profile/write/safe_replacement.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// The value of the key in the first section of its name, read from the
// locked profile itself: nullopt in `value` when the section lacks the key.
// False when the profile cannot be read in full: an error is never taken
// for a missing key. The input is back at its start afterwards.
bool read_value(LineReader& input, std::string_view section, std::string_view key,
                std::optional<std::string>& value) {
  if (find_section(input, section)) {
    std::string_view line;
    while (!value && next_key_line(input, line)) {
      if (key_line_holds(line, key)) value.emplace(value_of(line));
    }
  }
  return !input.failed() && input.rewind();
}

}  // namespace

Result<std::int16_t> carry_out_list_edit(const FileName& file, const Request& request) {
  // The value is read and written back under the one lock of the write, so
  // that no other writer's change falls in between and is lost.
  ListValue list;
  std::string new_value;
  // The edit on the list read: its result, and the new value; nullopt when
  // it writes nothing, and then nothing is written or created.
  auto edit = [&]() -> std::optional<std::int16_t> {
    std::optional<ElementList::Written> written = list.edit(request);
    if (!written) return std::nullopt;
    new_value = list.value();
    return ListValue::result(*written);
  };
  ProfilePass existing = [&](LineReader& input, LineWriter& output, bool& ok) -> std::int16_t {
    std::optional<std::string> value;
    ok = read_value(input, request.section, request.key, value);
    if (!ok) return 0;
    list.read(value);
    std::optional<std::int16_t> result = edit();
    ok = result.has_value();
    if (ok) run_rewrite_pass(input, output, write_of_list(request, new_value));
    return result.value_or(0);
  };
  ProfilePass missing = [&](LineReader&, LineWriter& output, bool& ok) -> std::int16_t {
    list.read_without_profile();
    std::optional<std::int16_t> result = edit();
    ok = result.has_value();
    if (ok) run_creation_pass(output, write_of_list(request, new_value));
    return result.value_or(0);
  };
  return result_of(replace_or_create_reporting(file, existing, &missing), file);
}

}  // namespace quillbox
