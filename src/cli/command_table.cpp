#include "cli/command_table.h"

#include <algorithm>

#include "profile/line_syntax.h"

namespace quillbox::cli {

std::string_view strip_command_word(std::string_view word) {
  const std::size_t start = word.find_first_not_of("-/");
  return start == std::string_view::npos ? std::string_view() : word.substr(start);
}

const CommandEntry* find_row(std::string_view stripped, std::size_t rows) {
  const auto end = kCommandTable.begin() + std::min(rows, kCommandTable.size());
  const auto matches = [stripped](const CommandEntry& row) {
    return stripped.size() == 1 ? row.alias == stripped.front() : names_equal(row.name, stripped);
  };
  const auto row = std::find_if(kCommandTable.begin(), end, matches);
  return row == end ? nullptr : &*row;
}

}  // namespace quillbox::cli
