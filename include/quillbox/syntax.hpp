// The two syntaxes a profile can be read and edited in.
#pragma once

#include <cstdint>

namespace quillbox {

// classic: the classic commands' rules (a header begins with "[", a comment
// with ";", a key's name is what stands before its "=", blanks kept; the
// first section and the first key line of a name count).
// modern: the INI files of today: a header is "[ name ]" with the name
// trimmed and any text after "]" ignored; keys before the first header
// belong to the section "" (empty); a comment begins, after blanks, with
// ";" or "#"; a key line is `name = value`, both trimmed (no unquoting, no
// inline comments); a line that is neither blank nor a comment and holds no
// "=" is a key without a value; all lines of one section name, wherever
// they stand, are that section, and a key that stands more than once reads
// as its last line. Names compare with A-Z folded in both.
enum class Syntax : std::uint8_t { classic, modern };

}  // namespace quillbox
