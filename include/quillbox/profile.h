// The Quillbox profile engine: reading and editing INI files ("profiles").
//
// Texts are NUL-terminated byte strings; nullptr is an absent text, which is
// not the same argument as an empty one. Sizes and results are 16-bit signed
// counts that saturate at 32,767. 0 means nothing found or nothing done. No
// function writes a message. No function throws: when memory runs out, the
// result is 0 (read_profile_int: the default), errno is ENOMEM, every file
// is as it was and no temporary file is left.
//
// Texts given and handed back are UTF-8 (on POSIX, any bytes for a profile
// without a byte-order mark); a profile is read and written in its own
// encoding, as <quillbox/reading.hpp> says, and a write of a text its
// encoding cannot hold gives 0 and leaves it as it was.
//
// These functions are the older interface of the engine, carried out on the
// same core as the C++ interface of <quillbox/quillbox.hpp>. They are not
// reentrant: `write_mode` and `section_dump_flag` are process-wide, as this
// interface defines them, and one call must return before the next one
// starts. Nothing else of the engine reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox {

// ---------------------------------------------------------------------------
// Line syntax and small text utilities

// Length of name + 1 when `line` begins with `name` (A-Z folded) followed by
// `delimiter` or the end of the line; 0 otherwise.
std::int16_t match_name(const char* line, const char* name, char delimiter);

// Copies at most n - 1 characters of source into the n bytes of destination,
// fills the rest of the n bytes with NUL. Needs n >= 1. Returns destination.
char* copy_bounded(char* destination, const char* source, std::int16_t n);

// A new block of n + 1 bytes (release with std::free) holding at most n
// characters of source, or an empty string when source is absent; nullptr
// when the block cannot be allocated.
char* allocate_copy(std::int16_t n, const char* source);

// Reads a number: "0x1F" hex, "017" octal, "%101" base 2, "123" decimal, any
// other first character gives its code as a signed 8-bit value; absent or
// empty gives -1.
std::int32_t parse_number(const char* text);

// 1 for '0' and '1', 0 for every other character.
std::int16_t is_base2_digit(char c);

// ---------------------------------------------------------------------------
// Reading

// 1 while print_profile_section runs: read_profile_string then dumps.
extern std::int16_t section_dump_flag;

// The core reader. With a key: the key's value (or the default) copied into
// buffer, cut to size - 1; result is the stored length (the default's whole
// length for the default). Without a key (absent or empty): the section's key
// names as a NameList; result is the bytes stored. Section absent or empty,
// default absent, or an unreadable file: 0 and buffer[0] = NUL.
std::int16_t read_profile_string(const char* section, const char* key, const char* default_text,
                                 char* buffer, std::int16_t size, const char* file);
std::int16_t read_win_ini_string(const char* section, const char* key, const char* default_text,
                                 char* buffer, std::int16_t size);
std::int16_t read_profile_keys(const char* section, char* buffer, std::int16_t size,
                               const char* file);
std::int16_t read_win_ini_keys(const char* section, char* buffer, std::int16_t size);
std::int16_t read_profile_int(const char* section, const char* key, std::int16_t default_number,
                              const char* file);
std::int16_t read_win_ini_int(const char* section, const char* key, std::int16_t default_number);

// Prints the section's key lines to standard output, each with a line feed.
std::int16_t print_profile_section(const char* section, const char* file);

// All section names, in file order, as a NameList; result is their count.
// Never writes past size bytes: names that do not fit are cut, and the count
// is then the number of names stored whole.
std::int16_t read_profile_section_names(char* buffer, std::int16_t size, const char* file);
std::int16_t read_win_ini_section_names(char* buffer, std::int16_t size);

// ---------------------------------------------------------------------------
// Writing

enum class WriteModeValue : std::int16_t {
  write = 0,
  insert = 1,
  append = 2,
  quoted = 3,
  blind = 4,
  pair = 5,
  comment_key = 6,
  delete_key = 7,
  delete_pair = 8,
  comment_pair = 9,
  delete_section = 10,
};

// The process-wide WriteMode: 0 except while a wrapper's call runs.
extern std::int16_t write_mode;

// The one write entry point; what it does is chosen by write_mode (absent
// key: delete the section; absent value: delete the key). Creates a missing
// profile for modes 0-5; replaces an existing one through its scratch name.
std::int16_t write_profile_string(const char* section, const char* key, const char* value,
                                  const char* file);
std::int16_t insert_profile_string(const char* section, const char* key, const char* value,
                                   const char* file);
std::int16_t append_profile_string(const char* section, const char* key, const char* value,
                                   const char* file);
std::int16_t write_profile_quoted(const char* section, const char* key, const char* value,
                                  const char* file);
std::int16_t write_profile_blind(const char* section, const char* key, const char* value,
                                 const char* file);
std::int16_t write_profile_pair(const char* section, const char* key, const char* value,
                                const char* file);
std::int16_t comment_profile_key(const char* section, const char* key, const char* file);
std::int16_t delete_profile_pair(const char* section, const char* key, const char* value,
                                 const char* file);
std::int16_t comment_profile_pair(const char* section, const char* key, const char* value,
                                  const char* file);
std::int16_t delete_profile_key(const char* section, const char* key, const char* file);
// Drops the first section of that name: its header line, its key lines and
// its other lines with text. Its comment lines stay; its blank lines come
// back as empty lines, behind the comment lines that follow them, except at
// the end of the profile, where they go.
std::int16_t delete_profile_section(const char* section, const char* file);
std::int16_t write_win_ini_string(const char* section, const char* key, const char* value);

// The name beside path under which the new contents are written before they
// replace the profile.
void make_scratch_name(const char* path, std::string& scratch);

// Replaces an existing profile: the clean-up pass when section, key and
// value are all absent, the rewrite pass otherwise. 0 when it fails, and then
// the profile is left exactly as it was.
std::int16_t replace_through_scratch(const char* path, const char* section, const char* key,
                                     const char* value, std::int16_t mode);

// Drops comment lines, empty lines and lines of blanks from the profile.
std::int16_t clean_up_profile(const char* path);

// ---------------------------------------------------------------------------
// List-valued entries

enum class ListOperation : std::int16_t { add = 0, remove = 1, replace = 2 };

std::int16_t add_to_profile_list(const char* file, const char* section, const char* key,
                                 const char* element, const char* data);
std::int16_t remove_from_profile_list(const char* file, const char* section, const char* key,
                                      const char* element);
std::int16_t replace_in_profile_list(const char* file, const char* section, const char* key,
                                     const char* element, const char* data);
std::int16_t edit_profile_list(ListOperation operation, const char* file, const char* section,
                               const char* key, const char* element, const char* data);

// ---------------------------------------------------------------------------
// Merge

// Merges source into target through one safe replacement of the target.
// Result: the number of section header lines of the source (0 when it cannot
// be read); 0 when the target cannot be written, which is then left as it was.
std::int16_t merge_profiles(const char* target, const char* source);

// Copies the keys of the first section named `section` of source into
// target, through one safe replacement of the target. Values are copied
// whole; the last one copied is also left in buffer, cut to size - 1.
// Result: the sum of the lengths of the values written (0 when nothing was
// copied, or when the target cannot be written, which is then left as it was).
std::int16_t merge_profile_section(const char* section, const char* target, const char* source,
                                   char* buffer, std::int16_t size);

}  // namespace quillbox
