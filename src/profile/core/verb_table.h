// The engine's own uses of the verb table of <quillbox/verbs.hpp>.
#pragma once

#include <quillbox/verbs.hpp>

namespace quillbox {

// The request with the texts its verb takes, and no other: a text the
// verb does not take never changes what it does or gives.
constexpr Request texts_taken(const Request& request) {
  const VerbTraits traits = traits_of(request.verb);
  const bool takes_section = request.verb != Verb::clean_up && request.verb != Verb::list_sections;
  return {request.verb, takes_section ? request.section : std::string_view(),
          traits.takes_key ? request.key : std::string_view(),
          traits.takes_value ? request.value : std::string_view(),
          traits.written == WrittenText::data ? request.data : std::string_view()};
}

// The write that stores a list edit's new value.
constexpr Request write_of_list(const Request& edit, std::string_view value) {
  return {Verb::write, edit.section, edit.key, value, {}};
}

}  // namespace quillbox
