#include "cli/cli_support.h"

#include <fstream>
#include <sstream>

namespace quillbox::test {

std::string fixture(const std::string& name) {
  std::ifstream stream(std::string(QUILLBOX_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream contents;
  contents << stream.rdbuf();
  return contents.str();
}

ColorsDir::ColorsDir() {
  write("colors.ini", fixture("colors.ini"));
}

Outcome run_in(const TempDir& dir, std::vector<std::string> args,
               std::optional<std::string> input) {
  return launch({.args = std::move(args), .input = std::move(input), .directory = dir.path()});
}

std::string all_help_pages(const std::string& base_name) {
  std::string text;
  for (const char* page : {"help_page_1.txt", "help_page_2.txt", "help_page_3.txt"}) {
    text += base_name + fixture(page);
  }
  return native_new_lines(text + "\n");
}

}  // namespace quillbox::test
