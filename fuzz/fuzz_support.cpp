#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "profile/line_syntax.h"

namespace quillbox::fuzz {

std::uint8_t Input::byte() {
  if (rest_.empty()) return 0;
  auto value = static_cast<std::uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return value;
}

std::string Input::text() {
  std::size_t end = rest_.find('\0');
  std::string piece(rest_.substr(0, end));
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  return piece;
}

std::string Input::rest() {
  std::string piece(rest_);
  rest_ = {};
  return piece;
}

std::string quoted(std::string_view bytes) {
  std::string text = "\"";
  for (char c : bytes) {
    auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127 && c != '"' && c != '\\') {
      text += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      text += escape;
    }
  }
  return text + "\"";
}

void fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "property broken: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

MemoryFile::MemoryFile(std::string_view contents) {
  fd_ = memfd_create("profile", 0);
  if (fd_ < 0) fail("memfd_create", "");
  path_ = "/proc/self/fd/" + std::to_string(fd_);
  reset(contents);
}

MemoryFile::~MemoryFile() {
  close(fd_);
}

std::string MemoryFile::contents() const {
  std::string bytes;
  char chunk[1 << 14];
  for (off_t at = 0;;) {
    ssize_t got = pread(fd_, chunk, sizeof chunk, at);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    at += got;
  }
  return bytes;
}

void MemoryFile::reset(std::string_view contents) {
  if (ftruncate(fd_, 0) != 0) fail("ftruncate", "");
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t put =
        pwrite(fd_, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
    if (put <= 0) fail("pwrite", "");
    done += static_cast<std::size_t>(put);
  }
  lseek(fd_, 0, SEEK_SET);
}

namespace {

std::string make_scratch_directory() {
  std::string pattern = "/dev/shm/quillbox-fuzz-XXXXXX";
  if (access("/dev/shm", W_OK) != 0) pattern = "/tmp/quillbox-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp", pattern);
  static std::string removed_at_exit;
  removed_at_exit = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(removed_at_exit, ignored);
  });
  return pattern;
}

}  // namespace

const std::string& scratch_directory() {
  static const std::string directory = make_scratch_directory();
  return directory;
}

void put_file(const std::string& path, std::string_view contents) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot create", path);
  if (write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
    fail("cannot write", path);
  }
  close(fd);
}

std::optional<std::string> get_file(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[1 << 14];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

std::vector<std::string> entries(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(directory.c_str())) {
    while (dirent* entry = readdir(listing)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

void append_utf8(char32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

enum class Utf16 { none, little_endian, big_endian };

struct Utf16Form {
  Utf16 order = Utf16::none;
  std::size_t mark = 0;  // the bytes of its byte-order mark
};

constexpr bool is_ascii(char byte) {
  return byte > '\0' && static_cast<unsigned char>(byte) < 0x80;
}

// UTF-16 without a mark: an ASCII character beside a NUL first, and the
// first LF among the first 1,024 bytes, if any, is that of a UTF-16 line
// end.
Utf16 unmarked_order(std::string_view text) {
  if (text.size() < 2) return Utf16::none;
  const bool little = is_ascii(text[0]) && text[1] == '\0';
  const bool big = text[0] == '\0' && is_ascii(text[1]);
  if (!little && !big) return Utf16::none;
  const std::size_t feed = text.substr(0, 1024).find('\n');
  if (little) {
    const bool ok = feed == std::string_view::npos ||
                    (feed % 2 == 0 && feed + 1 < text.size() && text[feed + 1] == '\0');
    return ok ? Utf16::little_endian : Utf16::none;
  }
  const bool ok = feed == std::string_view::npos || (feed % 2 == 1 && text[feed - 1] == '\0');
  return ok ? Utf16::big_endian : Utf16::none;
}

Utf16Form utf16_form(std::string_view text) {
  if (text.starts_with("\xFF\xFE")) return {Utf16::little_endian, 2};
  if (text.starts_with("\xFE\xFF")) return {Utf16::big_endian, 2};
  if (text.starts_with("\xEF\xBB\xBF")) return {};
  return {unmarked_order(text), 0};
}

// The units after the UTF-16 mark, if any, in generalised UTF-8 (a
// surrogate that is not half of a pair as its 3-byte form), an odd last
// byte left out.
std::string decoded_utf16(std::string_view text, Utf16Form form) {
  const bool little = form.order == Utf16::little_endian;
  auto unit = [&](std::size_t at) -> char32_t {
    char32_t first = static_cast<unsigned char>(text[at]);
    char32_t second = static_cast<unsigned char>(text[at + 1]);
    return little ? first | second << 8 : first << 8 | second;
  };
  std::string out;
  for (std::size_t at = form.mark; at + 1 < text.size(); at += 2) {
    char32_t code_point = unit(at);
    if (code_point >= 0xD800 && code_point <= 0xDBFF && at + 3 < text.size()) {
      char32_t next = unit(at + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        code_point = 0x10000 + ((code_point - 0xD800) << 10) + (next - 0xDC00);
        at += 2;
      }
    }
    append_utf8(code_point, out);
  }
  return out;
}

// The text as the reader has it: decoded when it is UTF-16, or without a
// UTF-8 mark; ended at the first Ctrl-Z.
std::string text_body(std::string_view text) {
  const Utf16Form form = utf16_form(text);
  if (form.order != Utf16::none) {
    std::string body = decoded_utf16(text, form);
    return body.substr(0, body.find('\x1A'));
  }
  std::string body(text);
  if (body.starts_with("\xEF\xBB\xBF")) body.erase(0, 3);
  return body.substr(0, body.find('\x1A'));
}

}  // namespace

bool read_as_utf16(std::string_view text) {
  return utf16_form(text).order != Utf16::none;
}

std::vector<std::string> split_lines(std::string_view whole) {
  std::vector<std::string> lines;
  const std::string body = text_body(whole);
  std::string_view text = body;
  while (!text.empty()) {
    std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

bool first_line_ends_with_crlf(std::string_view whole) {
  const std::string body = text_body(whole);
  std::string_view text = body;
  std::size_t feed = text.find('\n');
  return feed != std::string_view::npos && feed > 0 && text[feed - 1] == '\r';
}

bool rewrite_may_change_form(std::string_view text) {
  if (text.find("\n\xEF\xBB\xBF") != std::string_view::npos ||
      text.find("\n\xFF\xFE") != std::string_view::npos ||
      text.find("\n\xFE\xFF") != std::string_view::npos) {
    return true;
  }
  // A NUL among the first two bytes of a line, which then may begin as
  // UTF-16 without a mark does.
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\0' || (at + 1 < text.size() && text[at + 1] == '\0')) return true;
    const std::size_t feed = text.find('\n', at);
    if (feed == std::string_view::npos) break;
    at = feed + 1;
  }
  return false;
}

std::vector<std::string> rewritable_lines(std::string_view text) {
  std::vector<std::string> lines = split_lines(text);
  if (first_line_ends_with_crlf(text)) return lines;
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

namespace {

// The lines of the first section of that name, header excluded; nullopt
// when there is none.
std::optional<std::vector<std::string_view>> first_section(const std::vector<std::string>& lines,
                                                           std::string_view section) {
  auto line = lines.begin();
  while (line != lines.end() &&
         !(classify_line(*line) == LineClass::section_header && header_opens(*line, section))) {
    ++line;
  }
  if (line == lines.end()) return std::nullopt;
  std::vector<std::string_view> body;
  for (++line; line != lines.end(); ++line) {
    LineClass kind = classify_line(*line);
    if (kind == LineClass::section_header) break;
    if (kind == LineClass::key) body.push_back(*line);
  }
  return body;
}

void add_folded_unique(std::vector<std::string>& names, std::string_view name) {
  if (name.empty()) return;
  for (const std::string& known : names) {
    if (names_equal(known, name)) return;
  }
  names.emplace_back(name);
}

}  // namespace

std::optional<std::string> visible_value(const std::vector<std::string>& lines,
                                         std::string_view section, std::string_view key) {
  auto body = first_section(lines, section);
  if (!body) return std::nullopt;
  for (std::string_view line : *body) {
    if (!key_line_holds(line, key)) continue;
    std::string_view value = value_of(line);
    if (value.empty()) return std::nullopt;
    return std::string(value);
  }
  return std::nullopt;
}

std::vector<std::string> visible_keys(const std::vector<std::string>& lines,
                                      std::string_view section) {
  std::vector<std::string> names;
  if (auto body = first_section(lines, section)) {
    for (std::string_view line : *body) names.emplace_back(key_name_of(line));
  }
  return names;
}

std::vector<std::string> section_names(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    if (classify_line(line) == LineClass::section_header) {
      names.emplace_back(section_name_of(line));
    }
  }
  return names;
}

std::vector<std::pair<std::string, std::string>> visible_pairs(
    const std::vector<std::string>& old_lines, const std::vector<std::string>& new_lines) {
  std::vector<std::string> sections;
  for (const auto* lines : {&old_lines, &new_lines}) {
    for (const std::string& name : section_names(*lines)) add_folded_unique(sections, name);
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& section : sections) {
    std::vector<std::string> keys;
    for (const auto* lines : {&old_lines, &new_lines}) {
      for (const std::string& key : visible_keys(*lines, section)) add_folded_unique(keys, key);
    }
    for (const std::string& key : keys) pairs.emplace_back(section, key);
  }
  return pairs;
}

bool readable_name(std::string_view section, std::string_view key) {
  if (section.empty() || section.find(']') != std::string_view::npos) return false;
  if (key.empty() || key.find('=') != std::string_view::npos) return false;
  return !is_blank(key.front()) && key.front() != ';' && key.front() != '[';
}

bool breaks_line(std::string_view text) {
  return text.find_first_of("\n\r\x1A") != std::string_view::npos;
}

bool refused_by_write(std::string_view section, std::string_view key, std::string_view value) {
  for (std::string_view text : {section, key, value}) {
    if (breaks_line(text)) return true;
  }
  if (section.find(']') != std::string_view::npos) return true;
  if (key.find('=') != std::string_view::npos) return true;
  return !key.empty() && (key.front() == '[' || key.front() == ';');
}

}  // namespace quillbox::fuzz
