// The devices of this machine that a read must refuse: character devices
// that give bytes without end or wait for input, and a block device, each
// where this machine has it.
#pragma once

#include <string>
#include <vector>

namespace quillbox::test {

// /dev/zero, /dev/urandom and /dev/tty, and the first of a few block
// devices (/dev/loop0, ...), those that exist here; none is opened.
std::vector<std::string> present_devices();

}  // namespace quillbox::test
