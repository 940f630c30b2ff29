#include "platform/access_carry_over.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/system_calls.h"

namespace quillbox {
namespace {

// Does the group of the file matter, or do its members have just the
// rights that everybody else has?
bool group_matters(mode_t mode) {
  return ((mode >> 3) & 07) != (mode & 07);
}

enum class Ownership { kept, owner_not_kept, failed };

// Ownership first: a change of owner may clear the set-id bits. The owner
// must stay; the group may differ only where that changes nobody's rights.
Ownership carry_over_owner(const struct stat& old, int to) {
  if (platform::calls().fchown(to, old.st_uid, old.st_gid) == 0) return Ownership::kept;
  const bool group_given = platform::calls().fchown(to, static_cast<uid_t>(-1), old.st_gid) == 0;
  const int error = errno;
  struct stat now;
  if (platform::calls().fstat(to, &now) != 0) return Ownership::failed;
  if (now.st_uid != old.st_uid) return Ownership::owner_not_kept;
  if (group_given || now.st_gid == old.st_gid || !group_matters(old.st_mode)) {
    return Ownership::kept;
  }
  errno = error;
  return Ownership::failed;
}

bool unsupported(int error) {
  return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// The names of the file's extended attributes, each followed by a NUL;
// false when they cannot be listed.
bool attribute_names(int fd, std::vector<char>& names) {
  for (;;) {
    ssize_t size = platform::calls().flistxattr(fd, nullptr, 0);
    if (size < 0) {
      names.clear();
      return unsupported(errno);
    }
    names.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    ssize_t got = platform::calls().flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // grew meanwhile: list again
  }
}

// The value of one attribute; false when it cannot be read.
bool attribute_value(int fd, const char* name, std::string& value) {
  for (;;) {
    ssize_t size = platform::calls().fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    ssize_t got = platform::calls().fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// The file's capabilities, which a write of the file drops.
constexpr std::string_view kCapabilities = "security.capability";

// Sets one attribute; one the new file already holds with the same value
// (a security label the system gave it) counts as carried over.
bool carry_over_attribute(int from, int to, const char* name) {
  std::string value;
  if (!attribute_value(from, name, value)) return errno == ENODATA;
  if (platform::calls().fsetxattr(to, name, value.data(), value.size(), 0) == 0) return true;
  std::string present;
  return attribute_value(to, name, present) && present == value;
}

bool carry_over_attributes(int from, int to) {
  std::vector<char> names;
  if (!attribute_names(from, names)) return false;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    std::size_t length = std::string_view(name, names.size() - at).find('\0');
    if (length == std::string_view::npos) return false;
    if (name != kCapabilities && !carry_over_attribute(from, to, name)) return false;
    at += length + 1;
  }
  return true;
}

// A write of the profile by this process would clear its set-user-ID bit,
// and its set-group-ID bit where the kernel says so (by this process's
// capabilities, the group's execute bit and membership). A truncation
// follows the same rule: truncating the new file to its own length has the
// kernel clear what that write would have cleared.
bool drop_set_id_bits_as_a_write_would(const struct stat& old, int to) {
  if ((old.st_mode & (S_ISUID | S_ISGID)) == 0) return true;
  struct stat now;
  if (platform::calls().fstat(to, &now) != 0) return false;
  return platform::calls().ftruncate(to, now.st_size) == 0;
}

// What follows the owner and group: the bits before the attributes, since
// an access ACL sets the group bits anew.
bool carry_over_bits_and_attributes(const struct stat& old, int from, int to) {
  return platform::calls().fchmod(to, old.st_mode & 07777) == 0 &&
         carry_over_attributes(from, to) && drop_set_id_bits_as_a_write_would(old, to);
}

}  // namespace

CarriedAccess carry_over_access(int from, int to) {
  using Outcome = CarriedAccess::Outcome;
  struct stat old;
  if (platform::calls().fstat(from, &old) != 0) return {Outcome::failed, {}};
  Ownership ownership = carry_over_owner(old, to);
  if (ownership == Ownership::owner_not_kept) {
    return {Outcome::owner_not_kept, "uid " + std::to_string(old.st_uid)};
  }
  bool carried = ownership == Ownership::kept && carry_over_bits_and_attributes(old, from, to);
  return {carried ? Outcome::carried : Outcome::failed, {}};
}

}  // namespace quillbox
