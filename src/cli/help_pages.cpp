#include "cli/help_pages.h"

#include <array>
#include <span>
#include <string_view>

#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

constexpr std::string_view kPage1[] = {
    " help, BASIC FUNCTIONS:",
    "",
    "[r | read                ] <ini file name> <section> <key>",
    "[w | write               ] <ini file name> <section> <key> <value>",
    "[a | append              ] <ini file name> <section> <key> <value>",
    "[i | insert  | prepend   ] <ini file name> <section> <key> <value>",
    "[d | delete  | remove    ] <ini file name> <section> <key>",
    "[m | merge               ] <target file>   <source file>",
    "",
    "",
    "",
    "What the functions do:",
    "",
    "read                    prints the value of the key,",
    "write                   changes the value of <key>,",
    "append                  appends a string to the value,",
    "insert, prepend         inserts a string before the value,",
    "delete, remove          removes the value,",
    "merge                   merges source contents into target",
    "",
    "",
    "",
    "",
    "Hit '2' for advanced or '3' for misc. functions or ENTER to continue:",
};
constexpr std::string_view kPage2[] = {
    " help, ADVANCED FUNCTIONS:",
    "",
    "[c | write_comment      ] <ini file name> <section> <key>",
    "[q | write_quoted       ] <ini file name> <section> <key> <value>",
    "[b | write_blind        ] <ini file name> <section> <key> <value>",
    "[    write_pair         ] <ini file name> <section> <key> <value>",
    "[    comment_pair       ] <ini file name> <section> <key> <value>",
    "[    delete_pair        ] <ini file name> <section> <key> <value>",
    "[    delete_section     ] <ini file name> <section>",
    "[    read_section       ] <ini file name> <section>",
    "",
    "What the functions do:",
    "",
    "comment_out             comments the value,",
    "write_quoted            writes value with quotes around it,",
    "write_blind             writes the key into a section without search",
    "write_pair              writes value only if the key/value pair doesn't exist",
    "comment_pair            comments a key/value pair",
    "delete_pair             deletes a key/value pair",
    "delete_section          removes an entire section from the file.",
    "read_section            prints contents of a given section to stdout",
    "",
    "",
    "Hit '1' for basic or '3' for miscellaneous functions or ENTER to continue:",
};
constexpr std::string_view kPage3[] = {
    " help, MISCELLANEOUS FUNCTIONS:",
    "",
    "[? | h | help           ]",
    "[v | version            ]",
    "[    clean_up           ] <ini file name>",
    "[    add_to_list        ] <ini file name> <section> <key> <element>",
    "[    remove_from_list   ] <ini file name> <section> <key> <element>",
    "[    replace_in_list    ] <ini file name> <section> <key> <element> <data>",
    "[@filename]",
    "What the functions do:",
    "",
    "help,?                  gives you this message,",
    "version                 identifies this build of the software,",
    "clean_up                removes comments and empty lines from the file",
    "add/remove list         Manipulates the list of entries in value. The list",
    "                        elements are separated by a ','.",
    "replace_in_list         Replaces <element> with <data> in the list",
    "@                       specifies a response file from which Quillbox can",
    "                        fetch commands as if they were on the command line.",
    "                        Each line in the response file contains a command",
    "                        line parameter. For more info, read the manual.",
    "",
    "Hit '1' for basic or '2' for advanced functions or ENTER to continue:",
};

struct PageLayout {
  std::span<const std::string_view> lines;
  std::size_t first_width;  // the first line's width, the base name not counted
  std::size_t width;        // every other line's width
};

constexpr std::array<PageLayout, kHelpPageCount> kPages = {{
    {kPage1, 76, 77},
    {kPage2, 76, 77},
    {kPage3, 76, 76},
}};

}  // namespace

std::string help_page(int number) {
  std::string page;
  if (number < 1 || number > kHelpPageCount) return page;
  const PageLayout& layout = kPages[static_cast<std::size_t>(number - 1)];
  std::size_t width = layout.first_width;
  for (std::string_view line : layout.lines) {
    if (!page.empty()) page.append(platform::line_end());
    page.append(line);
    if (line.size() < width) page.append(width - line.size(), ' ');
    width = layout.width;
  }
  page.push_back('\r');
  return page;
}

}  // namespace quillbox::cli
