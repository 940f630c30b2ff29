#include "reliability/file_attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillbox::test {
namespace {

void put_little_endian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t little_endian_at(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

bool is_acl(const std::string& name) {
  return name == kAclAttribute || name == kDefaultAclAttribute;
}

}  // namespace

std::string acl_value(const std::vector<AclEntry>& entries) {
  std::string value;
  put_little_endian(value, 2, 4);
  for (const AclEntry& entry : entries) {
    put_little_endian(value, entry.tag, 2);
    put_little_endian(value, entry.permissions, 2);
    put_little_endian(value, entry.id, 4);
  }
  return value;
}

std::string describe_acl(const std::string& value) {
  std::string text;
  for (std::size_t at = 4; at + 8 <= value.size(); at += 8) {
    std::uint32_t tag = little_endian_at(value, at, 2);
    std::uint32_t permissions = little_endian_at(value, at + 2, 2);
    std::uint32_t id = little_endian_at(value, at + 4, 4);
    const char* name = tag == kUserObj || tag == kUser     ? "user"
                       : tag == kGroupObj || tag == kGroup ? "group"
                       : tag == kMask                      ? "mask"
                                                           : "other";
    text += std::string(name) + ":" + (tag == kUser || tag == kGroup ? std::to_string(id) : "") +
            ":" + (permissions & 4 ? "r" : "-") + (permissions & 2 ? "w" : "-") +
            (permissions & 1 ? "x" : "-") + " ";
  }
  return text;
}

Attributes attributes_of(const std::string& path) {
  Attributes found;
  ssize_t size = llistxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return found;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = llistxattr(path.c_str(), names.data(), names.size());
  if (size <= 0) return found;
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    std::string name = names.c_str() + at;
    ssize_t length = lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
    std::string value(static_cast<std::size_t>(std::max<ssize_t>(length, 0)), '\0');
    if (length > 0) lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    found[name] = value;
  }
  return found;
}

std::string printable(const std::string& value) {
  std::string text;
  for (unsigned char byte : value.substr(0, 40)) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    text += byte >= 0x20 && byte < 0x7F ? std::string(1, static_cast<char>(byte)) : escaped;
  }
  return value.size() > 40 ? text + "... (" + std::to_string(value.size()) + " bytes)" : text;
}

std::string describe_attributes(const Attributes& attributes) {
  std::string text;
  for (const auto& [name, value] : attributes) {
    text += name + "=" + (is_acl(name) ? describe_acl(value) : printable(value)) + "; ";
  }
  return text.empty() ? "(none)" : text;
}

std::string set_attribute(const std::string& path, const char* name, const std::string& value) {
  if (setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0) return "";
  return std::string("setxattr ") + name + ": " + std::strerror(errno);
}

}  // namespace quillbox::test
