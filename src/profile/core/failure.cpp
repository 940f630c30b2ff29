#include "profile/core/failure.h"

#include <string>

#include "platform/platform.h"

namespace quillbox {
namespace {

std::string_view verb_of(Action action) {
  switch (action) {
    case Action::read:
      return "read";
    case Action::create:
      return "create";
    case Action::replace:
      return "replace";
    case Action::write:
      return "write to";
  }
  return "change";
}

std::string message(Action action, const FileName& file, std::string_view reason) {
  std::string text = "cannot ";
  text.append(verb_of(action)).append(" '").append(escape_controls(file.utf8()));
  text.append("': ").append(reason);
  return text;
}

}  // namespace

Failure failure_of(Error kind, Action action, const FileName& file, std::error_code cause) {
  return Failure(kind, message(action, file, platform::error_text(cause)), cause);
}

Failure failure_of(Error kind, Action action, const FileName& file, std::string_view reason) {
  return Failure(kind, message(action, file, reason));
}

Failure out_of_memory() {
  return Failure(Error::out_of_memory, "out of memory, nothing was changed");
}

}  // namespace quillbox
