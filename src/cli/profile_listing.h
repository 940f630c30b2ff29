// What `get` prints of a profile read in the modern syntax, in each format.
#pragma once

#include <optional>
#include <quillbox/reading.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/modern_options.h"

namespace quillbox::cli {

struct ListingQuery {
  // What the listing is of: no names for the whole file, the section, or
  // the section and the key.
  std::vector<std::string_view> names;
  bool all = false;  // every value of a repeated key, not its last one
  Format format = Format::value;
  std::string_view line_end = "\n";  // of the value, lines and ini formats
};

struct Listing {
  std::string text;
  bool found = true;      // false: the section or key is not there (text empty)
  std::string wrong_use;  // not empty: the query cannot be answered so
};

// The listing of the query: in the format value the section names, the
// key names of the section (each once, in the order they first appear), or
// the key's value; lines: "[section] key = value" lines; sh: name='value'
// lines (two keys of one shell name, and --all, are wrong use); json: the
// whole file as an object of sections, a section as an object of keys, a
// key's value (arrays of values with `all`); ini: the sections and keys as
// a profile of their own.
Listing list_profile(const Profile& profile, const ListingQuery& query);

// The listing of a default text in the query's format, for what is not
// there.
std::string list_default(std::string_view text, const ListingQuery& query);

}  // namespace quillbox::cli
