// The engine's own uses of the verb table of <quillbox/verbs.hpp>.
#pragma once

#include <quillbox/verbs.hpp>

namespace quillbox {

// The write that stores a list edit's new value.
constexpr Request write_of_list(const Request& edit, std::string_view value) {
  return {Verb::write, edit.section, edit.key, value, {}};
}

}  // namespace quillbox
