#include "cli/help_pager.h"

#include <unistd.h>

#include "cli/error_output.h"
#include "cli/help_pages.h"
#include "cli/program_name.h"
#include "cli/terminal.h"

namespace quillbox::cli {
namespace {

void write_page(int number) {
  write_error({program_base_name(), help_page(number)});
}

void write_all_pages() {
  for (int number = 1; number <= kHelpPageCount; ++number) write_page(number);
}

// Pages chosen by key until a key that chooses none.
void page_by_keys() {
  int page = 1;
  for (;;) {
    write_page(page);
    const int key = read_key(STDIN_FILENO);
    if (key < '1' || key >= '1' + kHelpPageCount) return;
    page = key - '0';
  }
}

}  // namespace

void show_help() {
  if (!is_terminal(STDIN_FILENO)) {
    write_all_pages();
  } else {
    const KeyMode mode(STDIN_FILENO);
    // A terminal that cannot be put into single-key mode cannot answer.
    if (mode.active()) {
      page_by_keys();
    } else {
      write_all_pages();
    }
  }
  write_error({"\n"});
}

}  // namespace quillbox::cli
