// Extended attributes for the reliability tests: POSIX ACLs in the form the
// kernel keeps them as an attribute, every attribute of a file, and how to
// show them in a failure message.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillbox::test {

inline constexpr const char* kAclAttribute = "system.posix_acl_access";
inline constexpr const char* kDefaultAclAttribute = "system.posix_acl_default";

enum AclTag : std::uint16_t {
  kUserObj = 0x01,
  kUser = 0x02,
  kGroupObj = 0x04,
  kGroup = 0x08,
  kMask = 0x10,
  kOther = 0x20,
};

struct AclEntry {
  AclTag tag;
  std::uint16_t permissions;  // 4 read, 2 write, 1 execute
  std::uint32_t id = 0xFFFFFFFF;
};

// The attribute value of an ACL: a version, then the entries in tag order.
std::string acl_value(const std::vector<AclEntry>& entries);

// An ACL attribute as getfacl shows it, for failure messages.
std::string describe_acl(const std::string& value);

// Every extended attribute of a file (its ACL included), by name; links
// are not followed.
using Attributes = std::map<std::string, std::string>;
Attributes attributes_of(const std::string& path);

// A value as text: printable bytes as they are, others escaped, long ones cut.
std::string printable(const std::string& value);

// The attributes as text, ACLs as getfacl shows them.
std::string describe_attributes(const Attributes& attributes);

// Sets an attribute; the reason when the file system refuses it.
std::string set_attribute(const std::string& path, const char* name, const std::string& value);

}  // namespace quillbox::test
