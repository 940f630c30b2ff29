// What each verb takes, what it puts into a profile, and what it changes:
// the one table that the engine decides by.
#pragma once

#include <cstdint>
#include <quillbox/verbs.hpp>
#include <string_view>

namespace quillbox {

// Which text of a request goes into the profile as it is given, and so may
// not break its line. The pairs hold the value they look for to that rule
// too, as every write of a value does.
enum class WrittenText {
  nothing,
  value,  // the value of a write or pair, the element that add_to_list adds
  data,   // what replace_in_list puts in
};

struct VerbTraits {
  bool is_edit = false;       // an edit of one key or section, which a batch queues
  bool takes_key = false;     // it names a key
  bool takes_value = false;   // it has a value, or an element
  bool is_list_edit = false;  // it edits the comma-separated list of a value
  // A write (not a list edit) that adds its key line where the section
  // lacks one, and so creates a missing profile. (The list edits that add
  // an element create a missing profile too, by their own rules.)
  bool adds_lines = false;
  WrittenText written = WrittenText::nothing;
  bool changes_profile = false;  // it may replace or create the profile
  bool modern = false;           // an edit of the modern syntax
};

constexpr VerbTraits traits_of(Verb verb) {
  switch (verb) {
    case Verb::write:
    case Verb::write_quoted:
    case Verb::write_blind:
    case Verb::prepend:
    case Verb::append:
    case Verb::write_pair:
      return {.is_edit = true,
              .takes_key = true,
              .takes_value = true,
              .adds_lines = true,
              .written = WrittenText::value,
              .changes_profile = true};
    case Verb::delete_pair:
    case Verb::comment_pair:
      return {.is_edit = true,
              .takes_key = true,
              .takes_value = true,
              .written = WrittenText::value,
              .changes_profile = true};
    case Verb::comment_out:
    case Verb::remove:
      return {.is_edit = true, .takes_key = true, .changes_profile = true};
    case Verb::remove_section:
      return {.is_edit = true, .changes_profile = true};
    case Verb::add_to_list:
      return {.is_edit = true,
              .takes_key = true,
              .takes_value = true,
              .is_list_edit = true,
              .written = WrittenText::value,
              .changes_profile = true};
    case Verb::remove_from_list:
      return {.is_edit = true,
              .takes_key = true,
              .takes_value = true,
              .is_list_edit = true,
              .changes_profile = true};
    case Verb::replace_in_list:
      return {.is_edit = true,
              .takes_key = true,
              .takes_value = true,
              .is_list_edit = true,
              .written = WrittenText::data,
              .changes_profile = true};
    case Verb::set:
    case Verb::add:
      return {.is_edit = true,
              .takes_key = true,
              .takes_value = true,
              .adds_lines = true,
              .written = WrittenText::value,
              .changes_profile = true,
              .modern = true};
    case Verb::unset:
    case Verb::comment:
    case Verb::uncomment:
      return {.is_edit = true, .takes_key = true, .changes_profile = true, .modern = true};
    case Verb::unset_section:
      return {.is_edit = true, .changes_profile = true, .modern = true};
    case Verb::read:
      return {.takes_key = true};
    case Verb::read_section:
    case Verb::list_sections:
    case Verb::list_keys:
      return {};
    case Verb::clean_up:
    case Verb::merge:
      return {.changes_profile = true};
  }
  return {};
}

// The text of the request that goes into the profile as it is given.
constexpr std::string_view written_text(const Request& request) {
  switch (traits_of(request.verb).written) {
    case WrittenText::nothing:
      return {};
    case WrittenText::value:
      return request.value;
    case WrittenText::data:
      return request.data;
  }
  return {};
}

// The request with the texts its verb takes, and no other: a text the
// verb does not take never changes what it does or gives.
constexpr Request texts_taken(const Request& request) {
  const VerbTraits traits = traits_of(request.verb);
  const bool takes_section = request.verb != Verb::clean_up && request.verb != Verb::list_sections;
  return {request.verb,
          takes_section ? request.section : std::string_view(),
          traits.takes_key ? request.key : std::string_view(),
          traits.takes_value ? request.value : std::string_view(),
          traits.written == WrittenText::data ? request.data : std::string_view(),
          request.verb == Verb::set ? request.flags : std::uint8_t{0}};
}

// The write that stores a list edit's new value.
constexpr Request write_of_list(const Request& edit, std::string_view value) {
  return {Verb::write, edit.section, edit.key, value, {}, 0};
}

}  // namespace quillbox
