#include <quillbox/profile.h>

#include <cerrno>
#include <new>

#include "profile/compat/name_list.h"
#include "profile/read/section_scan.h"
#include "text/line_reader.h"

namespace quillbox {
namespace {

std::int16_t read_section_names(char* buffer, std::int16_t size, const char* file) {
  if (buffer == nullptr || size < 1) return 0;
  ProfileFile profile(FileName::from_utf8(file == nullptr ? "" : file));
  if (!profile.is_open()) return 0;
  LineReader reader(profile.fd());
  NameListWriter list(buffer, size);
  std::size_t count = 0;
  each_section_name(reader, [&](std::string_view name) {
    if (list.full()) return false;
    NameStored stored = list.add(name);
    if (stored != NameStored::cut) ++count;
    return stored == NameStored::whole;
  });
  list.close();
  return saturate(count);
}

}  // namespace

// Memory that runs out gives what a missing profile gives.
std::int16_t read_profile_section_names(char* buffer, std::int16_t size, const char* file) {
  try {
    return read_section_names(buffer, size, file);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    if (buffer != nullptr && size >= 1) buffer[0] = '\0';
    return 0;
  }
}

std::int16_t read_win_ini_section_names(char* buffer, std::int16_t size) {
  return read_profile_section_names(buffer, size, "win.ini");
}

}  // namespace quillbox
