// The verbs of the engine, one vocabulary for everything it does to a
// profile, and the request that carries one of them out.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillbox {

enum class Verb : std::uint8_t {
  // Edits of one key or one section, as a batch (Edits) queues them. The
  // comment names the command and the function of <quillbox/profile.h>.
  write,             // write                      write_profile_string
  write_quoted,      // write_quoted               write_profile_quoted
  write_blind,       // write_blind                write_profile_blind
  prepend,           // insert, prepend            insert_profile_string
  append,            // append                     append_profile_string
  write_pair,        // write_pair                 write_profile_pair
  delete_pair,       // delete_pair                delete_profile_pair
  comment_pair,      // comment_pair               comment_profile_pair
  comment_out,       // write_comment              comment_profile_key
  remove,            // delete, remove             delete_profile_key
  remove_section,    // delete_section             delete_profile_section
  add_to_list,       // add_to_list                add_to_profile_list
  remove_from_list,  // remove_from_list           remove_from_profile_list
  replace_in_list,   // replace_in_list            replace_in_profile_list
  // Reading.
  read,           // read                       read_profile_string
  read_section,   // read_section               print_profile_section
  list_sections,  // list_sections              read_profile_section_names
  list_keys,      // list_keys                  read_profile_keys
  // The whole profile.
  clean_up,  // clean_up                   clean_up_profile
  merge,     // merge                      merge_profiles
};

// One request: an edit as data, its verb and the texts it takes, as
// Edits::add queues it and Edits::operator[] gives it back. `value` is the
// value of the writes and the pairs, and the element of the list verbs;
// `data` is what replace_in_list puts in its place. Texts a verb does not
// take are empty.
struct Request {
  Verb verb;
  std::string_view section;
  std::string_view key;
  std::string_view value;
  std::string_view data;
};

// What each verb takes, what it puts into a profile, and what it changes:
// the one table that the program, a batch and the functions of
// <quillbox/profile.h> decide by.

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
  // A write (not a list edit) that adds its key line where the section
  // lacks one, and so creates a missing profile. (The list edits that add
  // an element create a missing profile too, by their own rules.)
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
    case Verb::list_sections:
    case Verb::list_keys:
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

}  // namespace quillbox
