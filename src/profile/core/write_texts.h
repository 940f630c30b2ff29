// Which texts an edit may put into a profile. Each rule keeps a text from
// being read back as something else: a text that breaks its line would add
// lines (other readers take a lone carriage return for a line end too), and
// a name that a reader would end early, or take for a header or a comment,
// would write another section or key than the one asked for.
#pragma once

#include <optional>
#include <quillbox/verbs.hpp>
#include <string>
#include <string_view>

namespace quillbox {

// Does the text hold a line feed, a carriage return or a Ctrl-Z (which ends
// the text for every later read)?
bool breaks_line(std::string_view text);

// May `section` be written as a section name? Not when it breaks its line
// or holds "]", which would end the name there.
bool section_can_be_written(std::string_view section);

// May `key` be written as a key name? Not when it breaks its line, begins
// with "[" (a header line) or ";" (a comment line), or holds "=", which
// would end the name there.
bool key_can_be_written(std::string_view key);

// The three texts of a write request together; each may be absent. The
// value may hold anything but a line break.
bool texts_can_be_written(const char* section, const char* key, const char* value);

// Why the request can never be carried out, in words that name the text
// and the reason ("the key holds \"=\", which would end it there"); nullopt
// when it can be. A request names its section, and its key where its verb
// takes one; the text it writes may not break its line.
std::optional<std::string> why_unwritable(const Request& request);

}  // namespace quillbox
