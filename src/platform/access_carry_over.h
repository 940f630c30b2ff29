// What a replacement gives the new file so that nobody gains or loses access
// to the profile: its owner, group, permission bits, ACLs and extended
// attributes.
#pragma once

namespace quillbox {

// Gives the file open on `to` what the file open on `from` has. The owner stays this process's when
// it may not give the file away, and so does the group when its members have no rights beyond
// everybody's; everything else must be carried over: false when the group,
// the bits or any attribute (an ACL among them) cannot be.
bool carry_over_access(int from, int to);

}  // namespace quillbox
