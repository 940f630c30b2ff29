#include <quillbox/reading.hpp>

#include "platform/platform.h"
#include "profile/read/section_scan.h"
#include "profile/read/text_lines.h"
#include "text/line_reader.h"

namespace quillbox {
namespace {

// Why a profile that did not open cannot be read.
Error open_failure(const std::filesystem::path& file) {
  return platform::exists(file.c_str()) ? Error::unreadable : Error::missing;
}

}  // namespace

Result<Profile> Profile::load(const std::filesystem::path& file) {
  ProfileFile profile(file.c_str());
  if (!profile.is_open()) return open_failure(file);
  auto text = std::make_unique<std::string>();
  LineReader reader(profile.fd());
  std::string_view line;
  while (reader.next(line)) {
    text->append(line);
    text->push_back('\n');
  }
  if (reader.failed()) return Error::unreadable;
  return Profile(std::move(text));
}

std::vector<std::string_view> Profile::sections() const {
  std::vector<std::string_view> names;
  if (!text_) return names;
  TextLines lines(*text_);
  each_section_name(lines, [&names](std::string_view name) {
    names.push_back(name);
    return true;
  });
  return names;
}

std::vector<std::string_view> Profile::keys(std::string_view section) const {
  std::vector<std::string_view> names;
  if (!text_) return names;
  TextLines lines(*text_);
  each_key_name(lines, section, [&names](std::string_view name) {
    names.push_back(name);
    return true;
  });
  return names;
}

std::optional<std::string_view> Profile::value(std::string_view section,
                                               std::string_view key) const {
  if (!text_) return std::nullopt;
  TextLines lines(*text_);
  std::string_view found;
  if (!find_value(lines, section, key, found)) return std::nullopt;
  return found;
}

Result<std::optional<std::string>> value(const std::filesystem::path& file,
                                         std::string_view section, std::string_view key) {
  ProfileFile profile(file.c_str());
  if (!profile.is_open()) return open_failure(file);
  LineReader reader(profile.fd());
  std::string_view found;
  if (find_value(reader, section, key, found)) return std::optional<std::string>(found);
  if (reader.failed()) return Error::unreadable;
  return std::optional<std::string>();
}

Result<std::vector<std::string>> read_lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  Result<std::size_t> visited = visit_lines(file, [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  if (!visited) return visited.error();
  return lines;
}

Result<std::size_t> visit_lines(const std::filesystem::path& file,
                                const std::function<bool(std::string_view)>& visit) {
  ProfileFile text(file.c_str());
  if (!text.is_open()) return open_failure(file);
  LineReader reader(text.fd());
  std::size_t visited = 0;
  std::string_view line;
  while (reader.next(line)) {
    ++visited;
    if (!visit(line)) return visited;
  }
  if (reader.failed()) return Error::unreadable;
  return visited;
}

Result<std::size_t> visit_key_lines(const std::filesystem::path& file, std::string_view section,
                                    const std::function<bool(std::string_view)>& visit) {
  ProfileFile profile(file.c_str());
  if (!profile.is_open()) return open_failure(file);
  LineReader reader(profile.fd());
  std::size_t visited = 0;
  each_key_line(reader, section, [&](std::string_view line) {
    ++visited;
    return visit(line);
  });
  if (reader.failed()) return Error::io;
  return visited;
}

}  // namespace quillbox
