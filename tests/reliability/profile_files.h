// Files for the reliability tests: whole-file reads and writes, directory
// listings, generated profiles, and the profile fixtures that the command
// tables work on.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillbox::test {

// The whole file; empty when it cannot be read.
std::string read_file(const std::string& path);

// Replaces the file with contents; throws when it cannot.
void write_file(const std::string& path, std::string_view contents);

// The entries of a directory, sorted, without "." and "..".
std::vector<std::string> list_directory(const std::string& path);

// Does anything (of any kind) exist under that name?
bool path_exists(const std::string& path);

// A profile of `sections` sections [s0]... with `keys` key lines k0=... each,
// every value `value_length` bytes long.
std::string generated_profile(std::size_t sections, std::size_t keys, std::size_t value_length);

// The profile that the command tables edit: several sections, comments,
// blank lines, a list value, a key to comment out and a pair to delete.
extern const std::string_view kSampleProfile;

// A second profile, the source of merges.
extern const std::string_view kMergeSource;

// Names of the profiles inside a test's directory.
inline constexpr std::string_view kProfileName = "app.ini";
inline constexpr std::string_view kSourceName = "source.ini";
inline constexpr std::string_view kMissingName = "fresh.ini";
inline constexpr std::string_view kLargeName = "large.ini";

// One command line of the program; "@" stands for the profile's path, "#"
// for the merge source's path, "!" for a profile that does not exist yet,
// "%" for a large profile (one section of many reads' worth of key lines).
struct CommandCase {
  std::string_view label;
  std::vector<std::string_view> words;
};

// Shows a case by its label in test output.
inline void PrintTo(const CommandCase& command, std::ostream* out) {
  *out << command.label;
}

// Every command that changes a profile (merge included), on the sample
// profile, and the ones that create a missing profile.
const std::vector<CommandCase>& write_commands();

// The words of a case with the placeholders resolved inside directory.
std::vector<std::string> resolve(const CommandCase& command, const std::string& directory);

// Puts the sample profile and the merge source into directory, and the
// large profile when the command names it.
void place_fixtures(const std::string& directory, const CommandCase* command = nullptr);

// Every entry of a directory with its permission bits and, for a regular
// file, its bytes: two snapshots are equal when nothing was changed.
using Snapshot = std::vector<std::pair<std::string, std::string>>;
Snapshot snapshot(const std::string& directory);

// The names that are in one snapshot but not in the other, or differ.
std::string describe_difference(const Snapshot& expected, const Snapshot& actual);

}  // namespace quillbox::test
