#include <quillbox/profile.h>

#include "profile/engine.h"
#include "profile/line_syntax.h"
#include "profile/read/section_scan.h"
#include "text/line_reader.h"

namespace quillbox {

bool find_profile_value(const char* file, std::string_view section, std::string_view key,
                        std::string& value) {
  value.clear();
  if (section.empty() || key.empty()) return false;
  ProfileFile profile(file);
  if (!profile.is_open()) return false;
  LineReader reader(profile.fd());
  if (!find_section(reader, section)) return false;
  std::string_view line;
  while (next_key_line(reader, line)) {
    if (!key_line_holds(line, key)) continue;
    // The first line of the key decides, even when its value is empty.
    value.assign(value_of(line));
    return !value.empty();
  }
  return false;
}

bool list_profile_keys(const char* file, std::string_view section,
                       std::vector<std::string>& names) {
  names.clear();
  if (section.empty()) return false;
  ProfileFile profile(file);
  if (!profile.is_open()) return false;
  LineReader reader(profile.fd());
  if (find_section(reader, section)) {
    std::string_view line;
    while (next_key_line(reader, line)) names.emplace_back(key_name_of(line));
  }
  if (reader.failed()) names.clear();
  return !names.empty();
}

}  // namespace quillbox
