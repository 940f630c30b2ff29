// The two commands that print to standard output: read and read_section.
// Output that cannot be written is reported on standard error and gives exit
// status 0, so that a script never takes an empty capture for a found value.
// A read whose standard output is the profile itself (`>> app.ini`) reads
// and writes nothing: a message, and exit status 0.
#pragma once

#include <cstdint>
#include <quillbox/file_name.hpp>
#include <string_view>

namespace quillbox::cli {

// Prints the key's whole value (an empty line when there is none) and
// returns 1 when a non-empty value was found. An empty key is a key listing:
// the first name listed is printed, and the result is 1 when the section
// holds a key line. A file that exists but cannot be read is reported.
std::int16_t print_key_value(const FileName& file, std::string_view section, std::string_view key);

// What read prints for a value that is not there: an empty line; returns 0.
std::int16_t print_no_value();

// Prints the key lines of the section; 1 when anything was printed.
std::int16_t print_section(const FileName& file, std::string_view section);

// Prints each section name of the profile on its own line, in file order,
// repeats included; 1 when a name was printed.
std::int16_t print_section_names(const FileName& file);

// Prints the key name of each key line of the first section of that name on
// its own line, as read takes it (blanks before the "=" included); 1 when a
// name was printed.
std::int16_t print_key_names(const FileName& file, std::string_view section);

}  // namespace quillbox::cli
