// Profiles for the micro-benchmarks, held in temporary files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillbox::bench {

// Key lines per section of a sample profile; keys are named k00 to k49.
constexpr int kKeysPerSection = 50;

// The name of section `index` of a sample profile: s00000, s00001, ...
std::string section_name(int index);

// A profile of `sections` sections of 50 key lines of about 100 bytes each;
// with `commented`, every section is followed by a comment line and an empty
// line.
std::string make_profile(int sections, bool commented);

// A file that holds a text for as long as the object lives, in memory-backed
// storage where the machine has it, so that the figures are the engine's.
class TemporaryProfile {
 public:
  explicit TemporaryProfile(std::string_view text);
  ~TemporaryProfile();
  TemporaryProfile(const TemporaryProfile&) = delete;
  TemporaryProfile& operator=(const TemporaryProfile&) = delete;

  // Empty when the file could not be written.
  const char* path() const { return path_.c_str(); }
  bool ok() const { return !path_.empty(); }
  std::size_t size() const { return size_; }

 private:
  std::string path_;
  std::size_t size_ = 0;
};

}  // namespace quillbox::bench
