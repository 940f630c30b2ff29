// Which texts a write request may put into a profile.
#pragma once

namespace quillbox {

// False when the section, key or value (each may be absent) holds a line
// feed or a Ctrl-Z, or the key begins with "[": such a text would add lines,
// end the text early, or turn the key line into a section header line.
bool texts_can_be_written(const char* section, const char* key, const char* value);

}  // namespace quillbox
