#include "cli/command_table.h"

#include <algorithm>

namespace quillbox::cli {
namespace {

constexpr char fold_letter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Command words match with A-Z folded to a-z; no other byte is folded.
bool same_command_word(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return fold_letter(x) == fold_letter(y); });
}

}  // namespace

std::string_view strip_command_word(std::string_view word) {
  const std::size_t start = word.find_first_not_of("-/");
  return start == std::string_view::npos ? std::string_view() : word.substr(start);
}

const CommandRow* find_row(std::string_view stripped) {
  const auto matches = [stripped](const CommandRow& row) {
    return stripped.size() == 1 ? row.alias == stripped.front()
                                : same_command_word(row.name, stripped);
  };
  const auto row = std::find_if(kCommandTable.begin(), kCommandTable.end(), matches);
  return row == kCommandTable.end() ? nullptr : &*row;
}

}  // namespace quillbox::cli
