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
  // Edits of the modern syntax (<quillbox/syntax.hpp>), with their command.
  set,            // set: the key's last line takes the value, or a line is added
  add,            // add: another line of the key, after its last one
  unset,          // unset FILE SECTION KEY: every line of the key goes
  unset_section,  // unset FILE SECTION: every occurrence of the section goes
  comment,        // comment: every line of the key is commented out
  uncomment,      // uncomment: a commented-out line of the key becomes live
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
// take are empty. `flags` are the edit_flags of a modern set (0 for any
// other verb).
struct Request {
  Verb verb;
  std::string_view section;
  std::string_view key;
  std::string_view value;
  std::string_view data;
  std::uint8_t flags = 0;
};

// What a modern set does beside writing its value.
namespace edit_flags {
inline constexpr std::uint8_t all = 1;        // every line of the key becomes one
inline constexpr std::uint8_t existing = 2;   // only a key that is there is set
inline constexpr std::uint8_t uncomment = 4;  // a commented-out line of it becomes the setting
}  // namespace edit_flags

}  // namespace quillbox
