#include <quillbox/profile.h>

#include "profile/engine.h"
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
  std::string_view found;
  if (!find_value(reader, section, key, found)) return false;
  value.assign(found);
  return true;
}

bool list_profile_keys(const char* file, std::string_view section,
                       std::vector<std::string>& names) {
  names.clear();
  if (section.empty()) return false;
  ProfileFile profile(file);
  if (!profile.is_open()) return false;
  LineReader reader(profile.fd());
  each_key_name(reader, section, [&names](std::string_view name) {
    names.emplace_back(name);
    return true;
  });
  if (reader.failed()) names.clear();
  return !names.empty();
}

}  // namespace quillbox
