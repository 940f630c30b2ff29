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

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <quillbox/syntax.hpp>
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
  // takes no data. add(edits[i]) queues the same edit again.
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

  // The edits of the modern syntax (<quillbox/syntax.hpp>). All lines of
  // a section name are that section, and a key's lines are all its lines
  // in all of them. set: the key's last line takes the value (with
  // edit_flags::all the others go), or, when the key is not there, a line
  // is added after the section's last key line (a missing section goes at
  // the end); edit_flags::existing sets only a key that is there, and
  // edit_flags::uncomment makes a commented-out line of the key the
  // setting instead of adding one. add: another line of the key after its
  // last one. unset: every line of the key; unset_section: the headers and
  // lines of every occurrence but the comment lines directly above the
  // next header. comment: every line of the key commented out with the
  // profile's own comment character; uncomment: a commented-out line of a
  // key that is not set becomes live. A batch holds classic edits or
  // modern ones, never both.
  Edits& set(std::string_view section, std::string_view key, std::string_view value,
             std::uint8_t flags = 0);
  Edits& add(std::string_view section, std::string_view key, std::string_view value);
  Edits& unset(std::string_view section, std::string_view key);
  Edits& unset_section(std::string_view section);
  Edits& comment(std::string_view section, std::string_view key);
  Edits& uncomment(std::string_view section, std::string_view key);

  // The edit that a request names, as the method of its verb queues it:
  // the texts its verb does not take are dropped. A verb that is no edit
  // (read, clean_up, merge, ...) is queued too, and apply() and edit_text()
  // refuse a batch that holds one.
  Edits& add(const Request& edit);

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  // modern when the batch holds a modern edit.
  Syntax syntax() const;

  // The i-th edit; its texts stay valid until the batch next changes.
  Edit operator[](std::size_t i) const;

 private:
  // The texts of every edit lie one after another in texts_.
  struct Record {
    Verb verb;
    std::uint8_t flags;
    std::size_t start;
    std::size_t sizes[4];
  };

  Edits& add(Verb verb, std::string_view section, std::string_view key = {},
             std::string_view value = {}, std::string_view data = {}, std::uint8_t flags = 0);

  std::vector<Record> records_;
  std::string texts_;
};

struct Applied {
  // Each edit's result, in order, as its command gives it (for callers that
  // mirror the program's exit statuses: 1 when the result is not 0). A
  // modern edit gives 1 when it found or made what it is about (a set or
  // add done; an unset, comment or uncomment of a key that is there, an
  // unset_section of a section that is), 0 when it found nothing (a set
  // with edit_flags::existing of a missing key, an uncomment with no
  // commented-out line).
  std::vector<std::int16_t> results;
  // Whether each edit changed the profile: it wrote, commented out or
  // removed a line, added its line or section, removed its section, or
  // wrote its list. A write of the text a line holds already counts while
  // another edit changes the profile. False for an edit that found nothing
  // to do (a key or pair not there, a pair there already, a list edit that
  // writes nothing, a removal from a missing profile), and for every edit
  // when the batch leaves the profile's bytes as they were. For a modern
  // batch it is exact: whether the edit changed a byte of the profile as
  // the edits before it left it (a set of the value the line holds already
  // is false), whatever the edits after it do.
  std::vector<bool> changed;
  // Whether the profile was written (replaced, or created) at all. A batch
  // whose new bytes are the profile's old ones leaves the profile as it is
  // (the same file, its modification time and its other names): false.
  bool written = false;
};

// Applies the batch to the profile at `file` under one lock, in one pass and
// one atomic replacement (or creation of a missing profile).
//
// A missing profile is edited as no file: the first edit that adds lines
// creates it without an empty line first, and edits before it give their
// commands' results for a missing profile. When no edit would have changed
// the profile (an empty batch, list edits that find nothing to do, or only
// removals on a missing profile), nothing is written or created; nor when
// the edits give the profile's own bytes again (a value written that it
// holds, a key removed that is not there).
//
// Errors, each leaving the profile as it was:
//   refused    an edit's text can never be written (a line feed, carriage
//              return or Ctrl-Z in a text that goes into the profile, a key
//              beginning with "[" or ";" or holding "=", a section name
//              holding "]", an empty section name or key); a text that goes into the
//              profile has no form in its encoding (bytes that are not UTF-8
//              for a UTF-16 or ANSI profile, and on Windows for a UTF-8 one
//              without a mark or a new one, which would then read as ANSI;
//              a character the code page lacks: no look-alike or "?"
//              stands in), also when a later edit takes it out again; the
//              profile is not a regular file, or this process may not write
//              it
//   missing    the profile must be created but its directory does not exist
//   unreadable the profile cannot be opened or read to its end
//   locked     another writer held the profile's lock, or another process
//              a lease on it, for the whole wait
//   io         writing, flushing or putting the new contents in place failed
//   out_of_memory  memory ran out while the batch was carried out (no
//              temporary file is left)
//
// A batch that mixes classic and modern edits is refused ("a batch mixes
// classic and modern edits"). A modern batch changes only the lines its
// edits are about: every other byte stays where it is.
struct ApplyOptions {
  // false: a missing profile is Error::missing, and nothing is made.
  bool create = true;
  // How long to wait for another writer's lock; the engine's 10 s when
  // not given.
  std::optional<std::chrono::milliseconds> lock_timeout;
};
[[nodiscard]] Result<Applied> apply(const FileName& file, const Edits& edits,
                                    const ApplyOptions& options = {});

// What a batch makes of a profile's text held in memory.
struct Edited {
  // The profile's new bytes: its old ones when no edit changed it.
  std::string text;
  Applied applied;
};

// Carries out the batch on `text`, the bytes of a profile, as apply() would
// on a profile file that holds them: the same new bytes (in the text's own
// encoding, byte-order mark and line end), results and changes. No file is
// read or written and no lock taken; applied.written says whether apply()
// would have replaced the profile. Errors, the text then being of no account:
//   refused    an edit's text can never be written, or has no form in the
//              text's encoding (as for apply)
//   out_of_memory  memory ran out
[[nodiscard]] Result<Edited> edit_text(std::string_view text, const Edits& edits);

// Merges the profile `source` into `target` as the merge command does:
// every key of every section of the source written into the target as the
// plain write would write it, key by key in the source's order (a section
// that stands twice is read from its first occurrence; comments are not
// copied; nothing is deleted), under one lock, in one replacement (or
// creation) of the target. applied.results holds the command's result, the
// number of section header lines of the source (0 when it is missing);
// applied.changed one entry, whether any key was written; applied.written
// whether the target was written or created (both false when the target
// holds every value already: it is left as it is). A source that exists but
// cannot be read, and a target that cannot be written, are failures, and
// the target is then as it was.
[[nodiscard]] Result<Applied> merge(const FileName& target, const FileName& source);

// Cleans the profile up as the clean_up command does: its comment lines,
// empty lines and lines of blanks go, in one locked, atomic replacement.
// applied.results holds the command's result, the size of the new
// contents in bytes (16 bits, 32,767 at most; 0 for a missing profile,
// which stays missing); applied.changed one entry and applied.written
// whether the profile was replaced (not when it held nothing to drop).
// Failures, each leaving the profile as it was: refused (an empty file
// name, a profile that is not a regular file or that this process may not
// write), unreadable, locked, io and out_of_memory, as for apply.
[[nodiscard]] Result<Applied> clean_up(const FileName& file);

}  // namespace quillbox
