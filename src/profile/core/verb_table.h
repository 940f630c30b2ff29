// What each verb takes, what it puts into a profile, and what it changes:
// the one table that the program, the batch and the functions of
// <quillbox/profile.h> decide by.
#pragma once

#include <quillbox/verbs.hpp>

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
  bool is_edit;       // an edit of one key or section, which a batch queues
  bool takes_key;     // it names a key
  bool takes_value;   // it has a value, or an element
  bool is_list_edit;  // it edits the comma-separated list of a value
  // It adds its key line where the section lacks one, and so creates a
  // missing profile.
  bool adds_lines;
  WrittenText written;
  bool changes_profile;  // it may replace or create the profile
};

constexpr VerbTraits traits_of(Verb verb) {
  switch (verb) {
    case Verb::write:
    case Verb::write_quoted:
    case Verb::write_blind:
    case Verb::prepend:
    case Verb::append:
    case Verb::write_pair:
      return {true, true, true, false, true, WrittenText::value, true};
    case Verb::delete_pair:
    case Verb::comment_pair:
      return {true, true, true, false, false, WrittenText::value, true};
    case Verb::comment_out:
    case Verb::remove:
      return {true, true, false, false, false, WrittenText::nothing, true};
    case Verb::remove_section:
      return {true, false, false, false, false, WrittenText::nothing, true};
    case Verb::add_to_list:
      return {true, true, true, true, false, WrittenText::value, true};
    case Verb::remove_from_list:
      return {true, true, true, true, false, WrittenText::nothing, true};
    case Verb::replace_in_list:
      return {true, true, true, true, false, WrittenText::data, true};
    case Verb::read:
      return {false, true, false, false, false, WrittenText::nothing, false};
    case Verb::read_section:
      return {false, false, false, false, false, WrittenText::nothing, false};
    case Verb::clean_up:
    case Verb::merge:
      return {false, false, false, false, false, WrittenText::nothing, true};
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

// The write that stores a list edit's new value.
constexpr Request write_of_list(const Request& edit, std::string_view value) {
  return {Verb::write, edit.section, edit.key, value, {}};
}

}  // namespace quillbox
