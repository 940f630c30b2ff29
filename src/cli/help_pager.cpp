#include "cli/help_pager.h"

#include "cli/error_output.h"
#include "cli/help_pages.h"
#include "cli/program_name.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"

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
    const int key = platform::read_key(platform::kStandardInput);
    if (key < '1' || key >= '1' + kHelpPageCount) return;
    page = key - '0';
  }
}

}  // namespace

void show_help() {
  if (!platform::is_terminal(platform::kStandardInput)) {
    write_all_pages();
  } else {
    const platform::KeyMode mode(platform::kStandardInput);
    // A terminal that cannot be put into single-key mode cannot answer.
    if (mode.active()) {
      page_by_keys();
    } else {
      write_all_pages();
    }
  }
  write_error({platform::line_end()});
}

}  // namespace quillbox::cli
