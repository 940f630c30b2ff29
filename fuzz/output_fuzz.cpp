// The front end's text formats on any bytes: the JSON reader never fails
// but by its error, every string it reads comes back from the JSON writer
// as it was, and the edits of apply are read or refused; a unified diff of
// two texts, applied to the first, gives the second.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/edit_list.h"
#include "cli/json_reader.h"
#include "cli/json_writer.h"
#include "cli/unified_diff.h"
#include "fuzz_support.h"

namespace {

using quillbox::fuzz::check;
namespace cli = quillbox::cli;

void check_strings_come_back(const cli::JsonValue& value) {
  if (value.kind == cli::JsonValue::Kind::string) {
    const cli::JsonValues again = cli::read_json_values(cli::json_string(value.text));
    check(again.error.empty() && again.values.size() == 1 && again.values[0].text == value.text,
          "a string written as JSON reads back as another");
  }
  for (const cli::JsonValue& item : value.items) check_strings_come_back(item);
  for (const cli::JsonMember& member : value.members) {
    cli::JsonValue name;
    name.kind = cli::JsonValue::Kind::string;
    name.text = member.name;
    check_strings_come_back(name);
    check_strings_come_back(member.value);
  }
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return lines;
}

// The text that the diff's hunks make of `before`.
std::string patched(std::string_view before, std::string_view diff) {
  const std::vector<std::string_view> old_lines = lines_of(before);
  const std::vector<std::string_view> lines = lines_of(diff);
  std::string after;
  std::size_t at = 0;  // the next line of before
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.starts_with("@@ -")) {
      std::size_t start = std::stoul(std::string(line.substr(4)));
      const std::size_t comma = line.find(',');
      const bool empty_side = comma < line.find(' ', 4) && line[comma + 1] == '0';
      if (!empty_side && start > 0) --start;
      check(start >= at && start <= old_lines.size(), "a hunk starts out of order");
      for (; at < start; ++at) after.append(old_lines[at]);
      continue;
    }
    std::string text(line.substr(1));
    if (i + 1 < lines.size() && lines[i + 1] == "\\ No newline at end of file\n") {
      text.pop_back();
      ++i;
    }
    if (line[0] == '+') {
      after.append(text);
      continue;
    }
    check(at < old_lines.size() && old_lines[at] == text, "a hunk's old line is not there");
    if (line[0] == ' ') after.append(text);
    ++at;
  }
  for (; at < old_lines.size(); ++at) after.append(old_lines[at]);
  return after;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::fuzz::Input input(data, size);
  if (input.byte() % 2 == 0) {
    const std::string text = input.rest();
    const cli::JsonValues read = cli::read_json_values(text);
    check(read.error.empty() || read.values.empty(), "an error with values");
    for (const cli::JsonValue& value : read.values) check_strings_come_back(value);
    static_cast<void>(cli::edits_of_json(text));
    return 0;
  }
  // Two texts of few distinct lines, so that they share many.
  const std::string before = input.text();
  const std::string after = input.rest();
  const std::string diff = cli::unified_diff(before, after, "p");
  check(diff.empty() == (before == after), "a diff of equal texts, or none of different ones");
  if (!diff.empty()) {
    check(diff.starts_with("--- p\n+++ p\n@@ -"), "the diff's headers");
    check(patched(before, diff) == after, "the diff does not make the second text");
  }
  return 0;
}
