// The table of the option-taking commands' cases: the words, the status,
// what goes to standard output and what the profile holds afterwards. Run
// through the program (tests/cli) and, on Windows, through cmd.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/native_new_lines.h"

namespace quillbox::test {

inline const std::string kProfile =
    "; top\n"
    "[PHP]\n"
    "memory_limit = 128M\n"
    ";max_input_time = 60\n"
    "\n"
    "[mysqld]\n"
    "bind-address            =0.0.0.0\n"
    "skip-name-resolve\n"
    "ExecStart=\n"
    "ExecStart=/bin/a\n";

// kProfile with line `line` (counted from 1) replaced by `text` ("" drops it;
// a text ending in "\n" of more lines puts them all there).
inline std::string with_line(int line, const std::string& text) {
  std::string out;
  std::size_t at = 0;
  for (int i = 1; at < kProfile.size(); ++i) {
    const std::size_t end = kProfile.find('\n', at) + 1;
    out += i == line ? text : kProfile.substr(at, end - at);
    at = end;
  }
  return out;
}

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out;  // with line feeds where the program writes its line ends
  // The profile p.ini afterwards; nullopt: left as it was (same bytes, same file).
  std::optional<std::string> after;
  std::optional<std::string> input;
};

inline const Case kCases[] = {
    // get: sections, keys, values; names in either case; the last line of
    // a repeated key; a key without "=" is there with an empty value.
    {{"get", "p.ini"}, 0, "PHP\nmysqld\n"},
    {{"get", "p.ini", "mysqld"}, 0, "bind-address\nskip-name-resolve\nExecStart\n"},
    {{"get", "p.ini", "php", "MEMORY_LIMIT"}, 0, "128M\n"},
    {{"get", "p.ini", "mysqld", "ExecStart"}, 0, "/bin/a\n"},
    {{"get", "--all", "p.ini", "mysqld", "ExecStart"}, 0, "\n/bin/a\n"},
    {{"get", "p.ini", "mysqld", "skip-name-resolve"}, 0, "\n"},
    {{"get", "p.ini", "mysqld", "bind-address"}, 0, "0.0.0.0\n"},
    {{"get", "p.ini", "PHP", "max_input_time"}, 1, ""},
    {{"get", "p.ini", "nowhere"}, 1, ""},
    {{"get", "p.ini", "nowhere", "k"}, 1, ""},
    {{"get", "missing.ini"}, 1, ""},
    {{"get", "--default=7", "missing.ini", "S", "k"}, 0, "7\n"},
    {{"get", "--default", "", "p.ini", "PHP", "none"}, 0, "\n"},
    {{"get", "--default=x", "p.ini", "PHP", "memory_limit"}, 0, "128M\n"},
    // get's formats.
    {{"get", "--format=lines", "p.ini", "PHP"}, 0, "[PHP] memory_limit = 128M\n"},
    {{"get", "--format=lines", "--all", "p.ini", "mysqld", "ExecStart"},
     0,
     "[mysqld] ExecStart = \n[mysqld] ExecStart = /bin/a\n"},
    {{"get", "--format=json", "p.ini", "PHP", "memory_limit"}, 0, "\"128M\"\n"},
    {{"get", "--format=json", "--all", "p.ini", "mysqld", "ExecStart"}, 0, "[\"\", \"/bin/a\"]\n"},
    {{"get", "--format=json", "p.ini", "PHP"}, 0, "{\"memory_limit\": \"128M\"}\n"},
    {{"get", "--format=json", "p.ini"},
     0,
     "{\"PHP\": {\"memory_limit\": \"128M\"}, \"mysqld\": {\"bind-address\": \"0.0.0.0\", "
     "\"skip-name-resolve\": \"\", \"ExecStart\": \"/bin/a\"}}\n"},
    {{"get", "--format=json", "--default=none", "p.ini", "PHP", "x"}, 0, "\"none\"\n"},
    {{"get", "--format=sh", "p.ini", "mysqld"},
     0,
     "bind_address='0.0.0.0'\nskip_name_resolve=''\nExecStart='/bin/a'\n"},
    {{"get", "--format=sh", "p.ini"},
     0,
     "PHP_memory_limit='128M'\nmysqld_bind_address='0.0.0.0'\nmysqld_skip_name_resolve=''\n"
     "mysqld_ExecStart='/bin/a'\n"},
    {{"get", "--format=ini", "p.ini"},
     0,
     "[PHP]\nmemory_limit = 128M\n\n[mysqld]\nbind-address = 0.0.0.0\nskip-name-resolve = \n"
     "ExecStart = /bin/a\n"},
    {{"get", "--format=sh", "--all", "p.ini", "PHP"}, 2, ""},
    {{"get", "--format=xml", "p.ini"}, 2, ""},
    {{"get", "p.ini", "PHP", "memory_limit", "extra"}, 2, ""},
    {{"get"}, 2, ""},
    {{"get", "--dry-run", "p.ini"}, 2, ""},
    {{"get", "."}, 3, ""},
    {{"get", ""}, 2, ""},
    {{"set", "", "S", "k", "v"}, 2, ""},
    {{"set", "-n", "", "S", "k", "v"}, 2, ""},
    {{"apply", ""}, 2, "", std::nullopt, "[]"},
    // set: the value text only; a new key after the section's last key line
    // in its layout; a new section at the end after an empty line.
    {{"set", "p.ini", "PHP", "memory_limit", "256M"}, 0, "", with_line(3, "memory_limit = 256M\n")},
    {{"set", "p.ini", "mysqld", "bind-address", "127.0.0.1"},
     0,
     "",
     with_line(7, "bind-address            =127.0.0.1\n")},
    {{"set", "p.ini", "PHP", "memory_limit", "128M"}, 0, ""},
    {{"set", "--", "p.ini", "PHP", "k", "-v"},
     0,
     "",
     with_line(3, "memory_limit = 128M\nk = -v\n")},
    {{"set", "p.ini", "new", "k", "v"}, 0, "", kProfile + "\n[new]\nk = v\n"},
    {{"set", "--all", "p.ini", "mysqld", "ExecStart", "/bin/b"},
     0,
     "",
     with_line(9, "").substr(0, kProfile.size() - 28) + "ExecStart=/bin/b\n"},
    {{"set", "--existing", "p.ini", "PHP", "nothere", "1"}, 1, ""},
    {{"set", "--existing", "p.ini", "PHP", "memory_limit", "1G"},
     0,
     "",
     with_line(3, "memory_limit = 1G\n")},
    {{"set", "--uncomment", "p.ini", "PHP", "max_input_time", "90"},
     0,
     "",
     with_line(4, "max_input_time = 90\n")},
    {{"set", "--no-create", "missing.ini", "S", "k", "v"}, 1, ""},
    {{"set", "-n", "--no-create", "missing.ini", "S", "k", "v"}, 1, ""},
    {{"set", "nowhere/p.ini", "S", "k", "v"}, 4, ""},
    {{"get", "nowhere/p.ini"}, 1, ""},
    {{"set", ".", "S", "k", "v"}, 4, ""},
    {{"set", "p.ini", "PHP", "k", "a\nb"}, 2, ""},
    {{"set", "p.ini", "PHP", "title", "hello", "world"}, 2, ""},
    {{"set", "p.ini", "PHP", "title"}, 2, ""},
    {{"set", "--bogus", "p.ini", "PHP", "k", "v"}, 2, ""},
    {{"set", "--lock-timeout=soon", "p.ini", "PHP", "k", "v"}, 2, ""},
    {{"set", "--lock-timeout=0.5", "p.ini", "PHP", "memory_limit", "1G"},
     0,
     "",
     with_line(3, "memory_limit = 1G\n")},
    {{"set", "--stdin", "p.ini", "PHP", "memory_limit"},
     0,
     "",
     with_line(3, "memory_limit = 'it''s' $x \\\n"),
     "'it''s' $x \\\n"},
    {{"set", "--stdin", "p.ini", "PHP", "memory_limit"}, 2, "", std::nullopt, "a\nb\n"},
    {{"set", "--stdin", "p.ini", "PHP", "memory_limit"},
     2,
     "",
     std::nullopt,
     std::string("a\0b", 3)},
    // A value that begins with "-" is a value, never a call for standard input.
    {{"set", "p.ini", "PHP", "memory_limit", "-1"},
     0,
     "",
     with_line(3, "memory_limit = -1\n"),
     "2\n"},
    {{"set", "-n", "p.ini", "PHP", "memory_limit", "1G"}, 0, ""},
    {{"set", "--dry-run", "--diff", "p.ini", "PHP", "memory_limit", "1G"},
     0,
     "--- p.ini\n+++ p.ini\n@@ -1,6 +1,6 @@\n ; top\n [PHP]\n-memory_limit = 128M\n+memory_limit = "
     "1G\n ;max_input_time = 60\n \n [mysqld]\n"},
    {{"set", "--diff", "p.ini", "PHP", "memory_limit", "1G"},
     0,
     "--- p.ini\n+++ p.ini\n@@ -1,6 +1,6 @@\n ; top\n [PHP]\n-memory_limit = 128M\n+memory_limit = "
     "1G\n ;max_input_time = 60\n \n [mysqld]\n",
     with_line(3, "memory_limit = 1G\n")},
    // add, unset, comment, uncomment.
    {{"add", "p.ini", "mysqld", "ExecStart", "/bin/c"}, 0, "", kProfile + "ExecStart=/bin/c\n"},
    {{"add", "p.ini", "mysqld", "ExecStart"}, 2, ""},
    {{"add", "--existing", "p.ini", "mysqld", "ExecStart", "x"}, 2, ""},
    {{"unset", "p.ini", "mysqld", "ExecStart"}, 0, "", kProfile.substr(0, kProfile.size() - 28)},
    {{"unset", "p.ini", "PHP"}, 0, "", "; top\n" + kProfile.substr(kProfile.find("[mysqld]"))},
    {{"unset", "p.ini", "PHP", "nothere"}, 0, ""},
    {{"unset", "p.ini", "nowhere"}, 0, ""},
    {{"unset", "missing.ini", "S", "k"}, 0, ""},
    {{"unset", "p.ini"}, 2, ""},
    {{"comment", "p.ini", "PHP", "memory_limit"}, 0, "", with_line(3, ";memory_limit = 128M\n")},
    {{"comment", "p.ini", "PHP", "nothere"}, 0, ""},
    {{"comment", "p.ini", "PHP"}, 2, ""},
    {{"uncomment", "p.ini", "PHP", "max_input_time"}, 0, "", with_line(4, "max_input_time = 60\n")},
    {{"uncomment", "p.ini", "PHP", "memory_limit"}, 0, ""},
    // apply: edits from standard input or a file, all in one replacement.
    {{"apply", "p.ini"},
     0,
     "",
     with_line(3, "memory_limit = 256M\n").substr(0, kProfile.size() - 28),
     R"([{"op": "set", "section": "PHP", "key": "memory_limit", "value": "256M"},
         {"op": "unset", "section": "mysqld", "key": "ExecStart"}])"},
    {{"apply", "--format=json", "p.ini"},
     0,
     "{\"changed\": true, \"written\": true, \"edits\": [{\"changed\": false, \"found\": true}, "
     "{\"changed\": true, \"found\": true}]}\n",
     with_line(4, "max_input_time = 60\n"),
     "{\"op\": \"set\", \"section\": \"PHP\", \"key\": \"memory_limit\", \"value\": \"128M\"}\n"
     "{\"op\": \"uncomment\", \"section\": \"PHP\", \"key\": \"max_input_time\"}\n"},
    {{"apply", "--format=json", "--dry-run", "p.ini"},
     0,
     "{\"changed\": true, \"written\": false, \"dry_run\": true, \"edits\": [{\"changed\": true, "
     "\"found\": true}]}\n",
     std::nullopt,
     R"({"op": "unset", "section": "PHP"})"},
    {{"apply", "p.ini"},
     1,
     "",
     with_line(3, "memory_limit = 1G\n"),
     R"([{"op": "set", "section": "PHP", "key": "memory_limit", "value": "1G"},
         {"op": "set", "section": "PHP", "key": "zz", "value": "1", "existing": true}])"},
    // All or nothing: one edit that cannot be written leaves everything.
    {{"apply", "p.ini"},
     2,
     "",
     std::nullopt,
     R"([{"op": "set", "section": "PHP", "key": "memory_limit", "value": "1G"},
         {"op": "set", "section": "PHP", "key": "k", "value": "a\nb"}])"},
    {{"apply", "p.ini"}, 2, "", std::nullopt, R"({"op": "set", "section": "PHP"})"},
    {{"apply", "p.ini"},
     2,
     "",
     std::nullopt,
     R"({"op": "set", "section": "PHP", "key": "k", "value": "a\u0000b"})"},
    {{"apply", "p.ini"}, 2, "", std::nullopt, R"({"op": "rename", "section": "S", "key": "k"})"},
    {{"apply", "p.ini"}, 2, "", std::nullopt, R"({"op": "unset", "section": "S", "all": 1})"},
    {{"apply", "p.ini"}, 2, "", std::nullopt, "[{\"op\": "},
    {{"apply", "p.ini", "missing.json"}, 3, ""},
    {{"apply", "p.ini", "."}, 3, ""},
    {{"apply", "--no-create", "missing.ini"},
     1,
     "",
     std::nullopt,
     R"({"op": "set", "section": "S", "key": "k", "value": "v"})"},
    {{"apply", "--format=sh", "p.ini"}, 2, "", std::nullopt, "[]"},
    {{"apply", "p.ini"}, 0, "", std::nullopt, "[]"},
};

// The standard output a case expects on this system: the program's line
// ends after values, names and usage lines; JSON, sh lines and diffs end
// their lines with a line feed everywhere.
inline std::string expected_out(const Case& c) {
  for (const std::string& word : c.args) {
    if (word == "--format=json" || word == "--format=sh" || word == "--diff") return c.out;
  }
  return native_new_lines(c.out);
}

}  // namespace quillbox::test
