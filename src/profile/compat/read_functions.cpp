#include <quillbox/profile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "profile/compat/name_list.h"
#include "profile/line_syntax.h"
#include "profile/read/section_dump.h"
#include "profile/read/section_scan.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {

std::int16_t section_dump_flag = 0;

namespace {

constexpr const char* kWinIni = "win.ini";
constexpr int kStandardOutput = 1;

bool is_empty_text(const char* text) {
  return text == nullptr || *text == '\0';
}

// A call that fails leaves an empty string in a buffer it was given.
std::int16_t fail(char* buffer, std::int16_t size) {
  if (buffer != nullptr && size >= 1) buffer[0] = '\0';
  return 0;
}

// Stores text as a C string into the n bytes of destination: cut at its
// first NUL and to n - 1 characters, the rest of the n bytes NUL. Returns
// the stored length.
std::size_t store_bounded(char* destination, std::string_view text, std::size_t n) {
  std::size_t length = std::min({text.size(), n - 1, text.find('\0')});
  std::memcpy(destination, text.data(), length);
  std::memset(destination + length, '\0', n - length);
  return length;
}

// The value of key in the first section of that name, or the default. A key
// line with an empty value ends the lookup just as a missing key does.
std::int16_t look_up_value(LineReader& reader, std::string_view section, std::string_view key,
                           const char* default_text, char* buffer, std::int16_t size) {
  std::size_t room = static_cast<std::size_t>(size);
  std::string_view value;
  if (room > 1 && find_value(reader, section, key, value)) {
    return saturate(store_bounded(buffer, value, room));
  }
  copy_bounded(buffer, default_text, size);
  return saturate(std::strlen(default_text));
}

// The key names of the first section of that name as a NameList. A name
// that does not fit is cut so that its NUL is the buffer's last byte.
std::int16_t list_keys(LineReader& reader, std::string_view section, char* buffer,
                       std::int16_t size) {
  NameListWriter list(buffer, size);
  each_key_name(reader, section, [&list](std::string_view name) {
    return !list.full() && list.add(name) == NameStored::whole;
  });
  return saturate(list.stored());
}

std::int16_t read_string(const char* section, const char* key, const char* default_text,
                         char* buffer, std::int16_t size, const char* file) {
  bool dumping = section_dump_flag != 0;
  if (is_empty_text(section) || (!dumping && default_text == nullptr)) return fail(buffer, size);
  if (!dumping && (buffer == nullptr || size < 1)) return 0;
  ProfileFile profile(FileName::from_utf8(file == nullptr ? "" : file));
  if (!profile.is_open()) return fail(buffer, size);
  LineReader reader(profile.fd());
  if (dumping) {
    std::fflush(stdout);  // what the caller printed through stdio comes first
    LineWriter output(kStandardOutput);
    std::size_t count = dump_section(reader, section, output);
    output.flush();
    return saturate(count);
  }
  if (is_empty_text(key)) return list_keys(reader, section, buffer, size);
  return look_up_value(reader, section, key, default_text, buffer, size);
}

}  // namespace

// Memory that runs out gives what a missing profile gives.
std::int16_t read_profile_string(const char* section, const char* key, const char* default_text,
                                 char* buffer, std::int16_t size, const char* file) {
  try {
    return read_string(section, key, default_text, buffer, size, file);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return fail(buffer, size);
  }
}

std::int16_t read_win_ini_string(const char* section, const char* key, const char* default_text,
                                 char* buffer, std::int16_t size) {
  return read_profile_string(section, key, default_text, buffer, size, kWinIni);
}

std::int16_t read_profile_keys(const char* section, char* buffer, std::int16_t size,
                               const char* file) {
  return read_profile_string(section, nullptr, "", buffer, size, file);
}

std::int16_t read_win_ini_keys(const char* section, char* buffer, std::int16_t size) {
  return read_profile_keys(section, buffer, size, kWinIni);
}

std::int16_t print_profile_section(const char* section, const char* file) {
  section_dump_flag = 1;
  std::int16_t count = read_profile_string(section, nullptr, nullptr, nullptr, 0, file);
  section_dump_flag = 0;
  return count;
}

}  // namespace quillbox
