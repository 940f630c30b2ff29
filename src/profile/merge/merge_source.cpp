#include "profile/merge/merge_source.h"

#include "profile/line_syntax.h"
#include "profile/merge/merge_names.h"
#include "profile/read/section_scan.h"
#include "text/line_reader.h"

namespace quillbox {
namespace {

constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);

// Collects the lines of one file into a SourceProfile.
class SourceScan {
 public:
  explicit SourceScan(SourceProfile& profile) : profile_(profile) {}

  void take(std::string_view line) {
    switch (classify_line(line)) {
      case LineClass::section_header:
        take_header(section_name_of(line));
        break;
      case LineClass::key:
        if (current_ != kNoSection) take_key(line);
        break;
      default:
        break;
    }
  }

 private:
  // Only the first header of a name opens a section whose keys are read.
  void take_header(std::string_view name) {
    auto [entry, first] = by_name_.try_emplace(std::string(name), profile_.keys.size());
    profile_.headers.emplace_back(name);
    profile_.header_keys.push_back(entry->second);
    current_ = kNoSection;
    if (!first) return;
    current_ = profile_.keys.size();
    profile_.keys.emplace_back();
    first_keys_.clear();
  }

  // A key that stands twice keeps the value of its first line.
  void take_key(std::string_view line) {
    std::string_view name = key_name_of(line);
    std::vector<SourceKey>& keys = profile_.keys[current_];
    auto [seen, first] = first_keys_.try_emplace(std::string(name), keys.size());
    if (first) {
      const std::string* value = &profile_.values.emplace_back(value_of(line));
      keys.push_back({std::string(name), value});
    } else if (!name.empty() && name.front() == ';') {
      keys.push_back({std::string(name), keys[seen->second].value});
    } else {
      keys[seen->second].name = name;
    }
  }

  SourceProfile& profile_;
  FoldedMap<std::size_t> by_name_;
  FoldedMap<std::size_t> first_keys_;  // the first write of each key
  std::size_t current_ = kNoSection;
};

}  // namespace

bool read_merge_source(const char* file, SourceProfile& profile) {
  ProfileFile source(file);
  if (!source.is_open()) return false;
  LineReader reader(source.fd());
  SourceScan scan(profile);
  std::string_view line;
  while (reader.next(line)) scan.take(line);
  return !reader.failed();
}

}  // namespace quillbox
