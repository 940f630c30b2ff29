// The failures of the engine as its callers see them: what it was doing, to
// which file, and why it did not, in a message built from them.
#pragma once

#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <string_view>
#include <system_error>

namespace quillbox {

// What the engine was doing to the file when it failed.
enum class Action {
  read,     // reading it
  create,   // creating it where it was missing
  replace,  // replacing it with its new contents
  write,    // writing a request's texts into it
};

// "cannot replace 'app.ini': Permission denied": the system's words for
// `cause`, the name shown as escape_controls() shows it.
Failure failure_of(Error kind, Action action, const FileName& file, std::error_code cause);

// The same with a reason of the engine's own ("not a regular file").
Failure failure_of(Error kind, Action action, const FileName& file, std::string_view reason);

// Memory ran out: "out of memory, nothing was changed".
Failure out_of_memory();

}  // namespace quillbox
