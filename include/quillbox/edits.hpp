// Batches of edits to a profile, applied in one locked, atomic replacement.
//
// Each edit behaves exactly as the engine command of the same name would on
// the profile as the edits before it left it, and gives that command's
// result. The whole batch is one pass over the profile: either every edit is
// carried out, or the profile stays as it was.
//
// Texts are given in UTF-8 and written in the profile's own encoding (see
// <quillbox/reading.hpp>): as they are into UTF-8, encoded into UTF-16, and
// on Windows into the ANSI code page of a profile in it. Every line that no
// edit changes keeps its bytes, and the byte-order mark and line end stay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <quillbox/verbs.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox {

class Edits {
 public:
  // An edit is one of the edit verbs (write to replace_in_list).
  using Kind = Verb;

  // One edit as queued: its verb and texts (see Request). add_to_list
  // takes no data.
  using Edit = Request;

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
    Verb verb;
    std::size_t start;
    std::size_t sizes[4];
  };

  Edits& add(Verb verb, std::string_view section, std::string_view key = {},
             std::string_view value = {}, std::string_view data = {});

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
//              an empty section name or key); a text that goes into the
//              profile has no form in its encoding (bytes that are not UTF-8
//              for a UTF-16 or ANSI profile, a character the code page
//              lacks: no look-alike or "?" stands in); the profile is not a
//              regular file, or this process may not write it
//   missing    the profile must be created but its directory does not exist
//   unreadable the profile cannot be opened or read to its end
//   locked     another writer held the profile's lock, or another process
//              a lease on it, for the whole wait
//   io         writing, flushing or putting the new contents in place failed
//   out_of_memory  memory ran out while the batch was carried out (no
//              temporary file is left)
[[nodiscard]] Result<Applied> apply(const std::filesystem::path& file, const Edits& edits);
[[nodiscard]] Result<Applied> apply(const FileName& file, const Edits& edits);

}  // namespace quillbox
