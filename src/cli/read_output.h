// The two commands that print to standard output: read and read_section.
// Output that cannot be written is reported on standard error and gives exit
// status 0, so that a script never takes an empty capture for a found value.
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

}  // namespace quillbox::cli
