// Batches of edits to a profile, applied in one locked, atomic replacement.
//
// Each edit behaves exactly as the engine command of the same name would on
// the profile as the edits before it left it, and gives that command's
// result. The whole batch is one pass over the profile: either every edit is
// carried out, or the profile stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <quillbox/result.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox {

class Edits {
 public:
  enum class Kind : std::uint8_t {
    write,             // write_profile_string
    write_quoted,      // write_profile_quoted
    write_blind,       // write_profile_blind
    prepend,           // insert_profile_string
    append,            // append_profile_string
    write_pair,        // write_profile_pair
    delete_pair,       // delete_profile_pair
    comment_pair,      // comment_profile_pair
    comment_out,       // comment_profile_key
    remove,            // delete_profile_key
    remove_section,    // delete_profile_section
    add_to_list,       // add_to_profile_list (no data)
    remove_from_list,  // remove_from_profile_list
    replace_in_list,   // replace_in_profile_list
  };

  // One edit as queued. `text` is the value, or the list element; `data` is
  // the replacement of replace_in_list. Texts an edit does not take are empty.
  struct Edit {
    Kind kind;
    std::string_view section;
    std::string_view key;
    std::string_view text;
    std::string_view data;
  };

  Edits& write(std::string_view section, std::string_view key, std::string_view value);
  Edits& write_quoted(std::string_view section, std::string_view key, std::string_view value);
  Edits& write_blind(std::string_view section, std::string_view key, std::string_view value);
  Edits& prepend(std::string_view section, std::string_view key, std::string_view value);
  Edits& append(std::string_view section, std::string_view key, std::string_view value);
  Edits& write_pair(std::string_view section, std::string_view key, std::string_view value);
  Edits& delete_pair(std::string_view section, std::string_view key, std::string_view value);
  Edits& comment_pair(std::string_view section, std::string_view key, std::string_view value);
  Edits& comment_out(std::string_view section, std::string_view key);
  Edits& remove(std::string_view section, std::string_view key);
  Edits& remove_section(std::string_view section);
  Edits& add_to_list(std::string_view section, std::string_view key, std::string_view element);
  Edits& remove_from_list(std::string_view section, std::string_view key, std::string_view element);
  Edits& replace_in_list(std::string_view section, std::string_view key, std::string_view element,
                         std::string_view data);

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  // The i-th edit; its texts stay valid until the batch next changes.
  Edit operator[](std::size_t i) const;

 private:
  // The texts of every edit lie one after another in texts_.
  struct Record {
    Kind kind;
    std::size_t start;
    std::size_t sizes[4];
  };

  Edits& add(Kind kind, std::string_view section, std::string_view key = {},
             std::string_view text = {}, std::string_view data = {});

  std::vector<Record> records_;
  std::string texts_;
};

struct Applied {
  // Each edit's result, in order, as its command gives it.
  std::vector<std::int16_t> results;
};

// Applies the batch to the profile at `file` under one lock, in one pass and
// one atomic replacement (or creation of a missing profile).
//
// A missing profile is edited as no file: the first edit that adds lines
// creates it without an empty line first, and edits before it give their
// commands' results for a missing profile. When no edit would have changed
// the profile (an empty batch, list edits that find nothing to do, or only
// removals on a missing profile), nothing is written or created.
//
// Errors, each leaving the profile as it was:
//   refused    an edit's text can never be written (a line feed or Ctrl-Z in
//              a text that goes into the profile, a key beginning with "[",
//              an empty section name or key); the profile is not a regular
//              file, or this process may not write it
//   missing    the profile must be created but its directory does not exist
//   unreadable the profile cannot be opened or read to its end
//   locked     another writer held the profile's lock, or another process
//              a lease on it, for the whole wait
//   io         writing, flushing or putting the new contents in place failed
//   out_of_memory  memory ran out while the batch was carried out (no
//              temporary file is left)
Result<Applied> apply(const std::filesystem::path& file, const Edits& edits);

}  // namespace quillbox
