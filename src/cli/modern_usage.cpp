#include "cli/modern_usage.h"

#include <array>
#include <utility>

#include "cli/program_name.h"
#include "platform/standard_streams.h"

namespace quillbox::cli {
namespace {

constexpr std::string_view kChangeOptions =
    "  -n, --dry-run           change nothing; with --diff show what would change\n"
    "  --diff                  print the change as a unified diff (diff -u)\n"
    "  --lock-timeout=SECONDS  wait at most so long for the file's lock (default 10)\n";

// Each command's operands, what it does, and its own options.
constexpr auto kUsages = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"get",
     " get [OPTIONS] FILE [SECTION [KEY]]\n"
     "Prints the sections of FILE, the keys of SECTION, or the value of KEY\n"
     "(each name once, in the order it first appears; a repeated key gives its\n"
     "last value). Status 1 when the file, section or key is not there.\n"
     "  --default=TEXT          print TEXT, status 0, when it is not there\n"
     "  --all                   every value of a repeated key\n"
     "  --format=FORMAT         value (the default), lines ([section] key = value),\n"
     "                          sh (name='value' for eval), json, ini\n"},
    {"set",
     " set [OPTIONS] FILE SECTION KEY VALUE\n"
     "Sets KEY to VALUE, changing only the value text of its last line, or adds\n"
     "the key (and the section, and the file).\n"
     "  --all                   the key's lines become one\n"
     "  --existing              only a key that is there (status 1 when not)\n"
     "  --uncomment             a commented-out line of the key becomes the setting\n"
     "  --no-create             do not create a missing file (status 1)\n"
     "  --stdin                 VALUE is standard input, less one final line end\n"},
    {"add",
     " add [OPTIONS] FILE SECTION KEY VALUE\n"
     "Adds another line of KEY after its last one (a repeated key).\n"
     "  --no-create             do not create a missing file (status 1)\n"
     "  --stdin                 VALUE is standard input, less one final line end\n"},
    {"unset",
     " unset [OPTIONS] FILE SECTION [KEY]\n"
     "Removes every line of KEY, or the whole SECTION (each time it stands).\n"},
    {"comment",
     " comment [OPTIONS] FILE SECTION KEY\n"
     "Comments the key's lines out with the file's comment character.\n"},
    {"uncomment",
     " uncomment [OPTIONS] FILE SECTION KEY\n"
     "Makes a commented-out line of KEY the setting, when the key is not set.\n"},
    {"apply",
     " apply [OPTIONS] FILE [EDITS]\n"
     "Carries out many edits in one locked replacement, all or none: JSON objects\n"
     "from the file EDITS or standard input, as an array or one a line, such as\n"
     "  {\"op\": \"set\", \"section\": \"PHP\", \"key\": \"memory_limit\", \"value\": \"256M\"}\n"
     "with op set, add, unset, comment or uncomment, and for set the fields\n"
     "all, existing and uncomment (true or false).\n"
     "  --no-create             do not create a missing file (status 1)\n"
     "  --format=FORMAT         value (report nothing) or json: {\"changed\": ...,\n"
     "                          \"written\": ..., \"edits\": [{\"changed\": ...}, ...]}\n"},
});

constexpr std::string_view kStatuses =
    "Status: 0 done (also when nothing needed changing), 1 not found, 2 wrong use,\n"
    "3 the file cannot be read, 4 the file cannot be written.\n";

bool reads_only(std::string_view command) {
  return command == "get";
}

}  // namespace

std::string modern_usage(std::string_view command) {
  for (const auto& [name, usage] : kUsages) {
    if (name != command) continue;
    std::string text = "usage: " + std::string(program_base_name());
    text.append(usage);
    if (!reads_only(command)) text.append(kChangeOptions);
    text.append("  --                      ends the options: the words after it are operands\n");
    text.append(kStatuses);
    // The program's own line ends.
    std::string ended;
    for (const char c : text) {
      if (c == '\n') {
        ended.append(platform::line_end());
      } else {
        ended += c;
      }
    }
    return ended;
  }
  return {};
}

}  // namespace quillbox::cli
