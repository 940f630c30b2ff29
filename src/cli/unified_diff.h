// A unified diff of two texts, as `diff -u` prints it.
#pragma once

#include <string>
#include <string_view>

namespace quillbox::cli {

// The lines that differ between `before` and `after` (a line ends after its
// line feed; its bytes, a CR included, are compared as they are) in hunks
// with three lines of context, under the headers "--- name" and "+++ name",
// and "\ No newline at end of file" after a last line without one. Empty
// when the texts are equal. Within a run of changed lines the removed ones
// come first. A change too scattered to be worth the search (more than a
// thousand differing lines) is shown as whole runs removed and added.
std::string unified_diff(std::string_view before, std::string_view after, std::string_view name);

}  // namespace quillbox::cli
