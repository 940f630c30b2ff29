// A small JSON reader for the edits that `apply` takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::cli {

struct JsonMember;

struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object };

  Kind kind = Kind::null;
  bool boolean = false;
  std::string text;                 // a string's bytes (UTF-8), or a number as written
  std::vector<JsonValue> items;     // an array's
  std::vector<JsonMember> members;  // an object's, in order

  // The member of that name (the last one, when it stands twice); nullptr
  // when there is none or this is no object.
  const JsonValue* member(std::string_view name) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

struct JsonValues {
  std::vector<JsonValue> values;
  std::string error;     // empty when the whole text was read
  std::size_t line = 0;  // where the error stands, counted from 1
};

// Every JSON value of the text, one after another with blanks between (so
// one array, or one object a line). Strings are kept as UTF-8: \u escapes
// of a surrogate pair become their character, an unpaired \udc80 to \udcff
// the byte 0x80 to 0xFF (as the program's JSON writer gives bytes that are
// not UTF-8), any other unpaired surrogate its three-byte form. Bytes that
// are not UTF-8 are taken as they are. Arrays and objects nest at most 64
// deep.
JsonValues read_json_values(std::string_view text);

}  // namespace quillbox::cli
