// The reader's three modes and the section names, through the buffer API
// with every size from 1 up (each buffer exactly that size, so a byte past
// it is caught) and through the C++ interface, against the plain model of
// what the reader sees; and the small text utilities.
#include <quillbox/profile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <quillbox/reading.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "profile/line_syntax.h"
#include "profile/read/section_dump.h"
#include "profile/read/section_scan.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace {

using quillbox::fuzz::check;

constexpr char kUntouched = '\x5A';

struct Request {
  std::string section;
  std::string key;
  std::string default_text;
  bool key_absent = false;
  std::string text;
  std::vector<std::string> lines;
  std::string file;
  std::string detail;
};

// A buffer of exactly size bytes on the heap, filled with kUntouched.
std::unique_ptr<char[]> fresh_buffer(std::size_t size) {
  auto buffer = std::make_unique<char[]>(size);
  std::memset(buffer.get(), kUntouched, size);
  return buffer;
}

std::string c_text(std::string_view bytes) {
  return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string at_size(const Request& r, std::size_t size) {
  return r.detail + "\nsize " + std::to_string(size);
}

// What the key listing leaves in a buffer of `size` bytes, and its result.
std::pair<std::string, std::int16_t> model_listing(const std::vector<std::string>& names,
                                                   std::size_t size) {
  std::string buffer(size, kUntouched);
  std::size_t room = size, at = 0;
  for (const std::string& name : names) {
    if (room <= 1) break;
    if (name.size() + 1 < room) {
      buffer.replace(at, name.size(), name);
      buffer[at + name.size()] = '\0';
      at += name.size() + 1;
      room -= name.size() + 1;
      buffer[at] = '\0';
      continue;
    }
    std::size_t kept = std::min(name.size(), room - 1);
    buffer.replace(at, kept, name.substr(0, kept));
    buffer[at + kept] = '\0';
    return {buffer, static_cast<std::int16_t>(size)};
  }
  return {buffer, static_cast<std::int16_t>(size - room)};
}

void check_lookup(const Request& r, std::size_t size) {
  auto buffer = fresh_buffer(size);
  auto size16 = static_cast<std::int16_t>(size);
  std::int16_t result =
      quillbox::read_profile_string(r.section.c_str(), r.key_absent ? nullptr : r.key.c_str(),
                                    r.default_text.c_str(), buffer.get(), size16, r.file.c_str());
  std::string got(buffer.get(), size);
  if (r.section.empty()) {
    check(result == 0 && got[0] == '\0', "an empty section gives 0", at_size(r, size));
    return;
  }
  if (r.key_absent || r.key.empty()) {
    auto [expected, expected_result] =
        model_listing(quillbox::fuzz::visible_keys(r.lines, r.section), size);
    check(result == expected_result, "key listing result", at_size(r, size));
    check(got == expected, "key listing bytes",
          at_size(r, size) + " got " + quillbox::fuzz::quoted(got));
    return;
  }
  auto value = quillbox::fuzz::visible_value(r.lines, r.section, r.key);
  std::string shown = value && size > 1 ? c_text(*value) : r.default_text;
  std::size_t kept = std::min(shown.size(), size - 1);
  check(std::string_view(got.data(), kept) == std::string_view(shown).substr(0, kept) &&
            got[kept] == '\0',
        "value lookup leaves the value or default, cut",
        at_size(r, size) + " got " + quillbox::fuzz::quoted(got));
  auto expected_result =
      value && size > 1 ? quillbox::saturate(kept) : quillbox::saturate(r.default_text.size());
  check(result == expected_result, "value lookup result", at_size(r, size));
}

void check_section_names(const Request& r, std::size_t size) {
  auto buffer = fresh_buffer(size);
  std::int16_t count = quillbox::read_profile_section_names(
      buffer.get(), static_cast<std::int16_t>(size), r.file.c_str());
  std::vector<std::string> names = quillbox::fuzz::section_names(r.lines);
  std::string whole;
  for (const std::string& name : names) whole += name + '\0';
  whole += '\0';
  std::string got(buffer.get(), size);
  if (whole.size() <= size) {
    check(count == quillbox::saturate(names.size()), "section count", at_size(r, size));
    check(got.substr(0, whole.size()) == whole, "section names", at_size(r, size));
    return;
  }
  check(got[size - 1] == '\0', "a cut list ends in NUL", at_size(r, size));
  check(count >= 0 && static_cast<std::size_t>(count) <= names.size(), "cut section count",
        at_size(r, size));
  std::size_t at = 0;
  for (std::int16_t i = 0; i < count; ++i) {
    std::string name = names[static_cast<std::size_t>(i)] + '\0';
    check(got.compare(at, name.size(), name) == 0, "names stored whole", at_size(r, size));
    at += name.size();
  }
}

std::vector<std::string> strings(const std::vector<std::string_view>& views) {
  return std::vector<std::string>(views.begin(), views.end());
}

// The C++ interface: the profile read whole, and the streamed value. An
// empty section name opens no section, and an empty key has no value.
void check_whole_values(const Request& r) {
  quillbox::Result<quillbox::Profile> profile = quillbox::Profile::load(r.file);
  check(profile.has_value(), "the profile loads", r.detail);
  check(strings(profile->sections()) == quillbox::fuzz::section_names(r.lines),
        "whole section names", r.detail);
  std::vector<std::string> keys;
  std::optional<std::string> value;
  if (!r.section.empty()) {
    keys = quillbox::fuzz::visible_keys(r.lines, r.section);
    if (!r.key.empty()) value = quillbox::fuzz::visible_value(r.lines, r.section, r.key);
  }
  check(strings(profile->keys(r.section)) == keys, "whole key names", r.detail);
  const std::optional<std::string_view> held = profile->value(r.section, r.key);
  check(held == value, "whole value",
        r.detail + " got " + quillbox::fuzz::quoted(held.value_or("")));
  quillbox::Result<std::optional<std::string>> streamed = quillbox::value(r.file, r.section, r.key);
  check(streamed.has_value() && *streamed == value, "streamed value", r.detail);
}

void check_dump(const Request& r) {
  if (r.section.empty()) return;
  quillbox::fuzz::MemoryFile out("");
  std::int16_t result;
  {
    quillbox::LineWriter writer(out.fd());
    quillbox::ProfileFile file(quillbox::FileName::from_utf8(r.file));
    check(file.is_open(), "the profile opens", r.detail);
    quillbox::LineReader input(file.fd());
    result = quillbox::saturate(quillbox::dump_section(input, r.section, writer));
    writer.flush();
  }
  std::string expected;
  std::size_t count = 0;
  std::string_view body = std::string_view(r.text).substr(0, r.text.find('\x1A'));
  bool last_unterminated = !body.empty() && body.back() != '\n';
  std::vector<std::string> lines = r.lines;
  auto header = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return quillbox::classify_line(line) == quillbox::LineClass::section_header &&
           quillbox::header_opens(line, r.section);
  });
  if (header != lines.end()) {
    for (auto line = header + 1; line != lines.end(); ++line) {
      auto kind = quillbox::classify_line(*line);
      if (kind == quillbox::LineClass::section_header) break;
      if (kind != quillbox::LineClass::key) continue;
      expected += *line + '\n';
      bool had_feed = !(last_unterminated && line + 1 == lines.end());
      count += line->size() + (had_feed ? 2 : 1);
    }
  }
  check(out.contents() == expected, "section dump prints the key lines",
        r.detail + " got " + quillbox::fuzz::quoted(out.contents()));
  check(result == quillbox::saturate(count), "section dump count",
        r.detail + "\nresult " + std::to_string(result) + " expected " + std::to_string(count));
}

void check_utilities(const Request& r) {
  const std::string& text = r.default_text;
  std::string plain = c_text(text);
  for (std::size_t n = 1; n <= plain.size() + 2; ++n) {
    auto destination = fresh_buffer(n);
    quillbox::copy_bounded(destination.get(), plain.c_str(), static_cast<std::int16_t>(n));
    std::size_t kept = std::min(plain.size(), n - 1);
    check(std::string(destination.get(), n) == plain.substr(0, kept) + std::string(n - kept, '\0'),
          "copy_bounded", quillbox::fuzz::quoted(plain));
    char* copy = quillbox::allocate_copy(static_cast<std::int16_t>(n), plain.c_str());
    check(copy != nullptr && std::string(copy) == plain.substr(0, std::min(plain.size(), n)),
          "allocate_copy", quillbox::fuzz::quoted(plain));
    std::free(copy);
  }
  quillbox::parse_number(plain.c_str());
  std::int16_t match = quillbox::match_name(plain.c_str(), c_text(r.key).c_str(), '=');
  check((match != 0) == quillbox::match_name_view(plain, c_text(r.key), '='), "match_name",
        quillbox::fuzz::quoted(plain));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::fuzz::Input input(data, size);
  Request r;
  r.key_absent = input.byte() % 5 == 0;
  r.section = input.text();
  r.key = input.text();
  r.default_text = input.text();
  r.text = input.rest();
  r.lines = quillbox::fuzz::split_lines(r.text);
  r.detail = "section " + quillbox::fuzz::quoted(r.section) + " key " +
             (r.key_absent ? std::string("absent") : quillbox::fuzz::quoted(r.key)) + " default " +
             quillbox::fuzz::quoted(r.default_text) + "\ntext " + quillbox::fuzz::quoted(r.text);
  quillbox::fuzz::MemoryFile file(r.text);
  r.file = file.path();

  std::size_t largest = r.default_text.size() + 3;
  for (const std::string& line : r.lines) largest = std::max(largest, line.size() + 3);
  largest = std::min<std::size_t>(largest + r.lines.size() * 2, 64);
  for (std::size_t n = 1; n <= largest; ++n) {
    check_lookup(r, n);
    if (n <= 32) check_section_names(r, n);
  }
  for (std::size_t n : {std::size_t{256}, std::size_t{8192}, std::size_t{32767}}) {
    check_lookup(r, n);
    check_section_names(r, n);
  }
  check_whole_values(r);
  check_dump(r);
  check_utilities(r);
  return 0;
}
