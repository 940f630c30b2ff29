// What a replacement gives the new file so that nobody gains or loses access
// to the profile: its owner, group, permission bits, ACLs and extended
// attributes.
#pragma once

#include <string>

namespace quillbox {

// How carrying access over ended.
struct CarriedAccess {
  enum class Outcome {
    carried,
    owner_not_kept,  // the file would change owner: this process may not give it away
    failed,          // the platform's last failure tells why
  };
  Outcome outcome = Outcome::failed;
  // With owner_not_kept: the owner that could not be kept, as the system
  // names it ("uid 1001").
  std::string owner;
};

// Gives the file open on `to` what the file open on `from` has: its owner,
// its group (which may differ only where its members have no rights beyond
// everybody's), its bits and every attribute (an ACL among them). POSIX:
// never the file capabilities, and the set-user-ID and set-group-ID bits
// only as the kernel keeps them on a write of `from` by this process.
// Windows: the owner only where this process may give the file away.
CarriedAccess carry_over_access(int from, int to);

}  // namespace quillbox
