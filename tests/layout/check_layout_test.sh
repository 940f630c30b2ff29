#!/usr/bin/env bash
# Tests check_layout.sh on a small tree with one violation of each kind, and
# on the same tree with the violations taken out: every violation is
# reported with its file and line, allowed includes are not, and a clean
# tree passes.
# Usage: check_layout_test.sh CHECK_LAYOUT_SCRIPT
set -uo pipefail
check=$(realpath "$1")
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
fail() {
  echo "check_layout test: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$tree"/{src/platform/posix,src/profile/compat,src/cli,include/quillbox}
cat >"$tree/src/profile/compat/functions.cpp" <<'EOF'
#include <quillbox/profile.h>
EOF
cat >"$tree/src/profile/engine_part.cpp" <<'EOF'
#include <string>
#include "quillbox/profile.h"
EOF
cat >"$tree/src/platform/posix/calls.cpp" <<'EOF'
#include <unistd.h>
#include <sys/stat.h>
EOF
cat >"$tree/src/profile/internal.h" <<'EOF'
#include <string>
  #  include <sys/stat.h>
#include <zlib.h>
namespace quillbox::secretns {
class PublicThing {};
struct HiddenHelper {};
enum class Slot { a };
}  // namespace quillbox::secretns
EOF
cat >"$tree/src/cli/front.cpp" <<'EOF'
#include <quillbox/profile.h>
#include "cli/front.h"
#include "platform/terminal.h"
#include "text/line_reader.h"
#include <csignal>
// #include <unistd.h> in a comment is no include
#include "quillbox/profile.h"
#include "profile/api/carry_out.h"
#include "profile/api/reading.h"
EOF
cat >"$tree/include/quillbox/api.h" <<'EOF'
#include <vector>
#include <quillbox/result.hpp>
#include "result.hpp"
#include <unistd.h>
// Reads with a LineReader; a Slot is a slot.
class PublicThing;
void f(quillbox::secretns::HiddenHelper&);
void g(LineReaderish, MyLineReader, std::string_view::size_type);
struct VerbTraits { bool is_edit; };
constexpr VerbTraits traits_of(int);  // a VerbTraitsTable is another name
int carry_out_merge(int);
// Not the door: recarry_out, carry_outside.
EOF

expected='src/cli/front.cpp:5: operating-system header <csignal> outside src/platform
src/profile/internal.h:2: operating-system header <sys/stat.h> outside src/platform
src/profile/internal.h:3: <zlib.h> is neither a standard header nor <quillbox/...>; system headers belong in src/platform
src/cli/front.cpp:4: the front end includes "text/line_reader.h"; only <quillbox/...>, "cli/...", "platform/..." and "profile/api/carry_out.h"
src/cli/front.cpp:7: the front end includes "quillbox/profile.h"; only <quillbox/...>, "cli/...", "platform/..." and "profile/api/carry_out.h"
src/cli/front.cpp:9: the front end includes "profile/api/reading.h"; only <quillbox/...>, "cli/...", "platform/..." and "profile/api/carry_out.h"
include/quillbox/api.h:3: installed header includes "result.hpp"; only standard headers and <quillbox/...>
include/quillbox/api.h:4: installed header includes <unistd.h>; only standard headers and <quillbox/...>
include/quillbox/api.h:5: installed header mentions the internal type LineReader
include/quillbox/api.h:7: installed header mentions the internal type HiddenHelper
include/quillbox/api.h:7: installed header mentions the internal namespace secretns
include/quillbox/api.h:9: installed header mentions VerbTraits, which belongs to the engine
include/quillbox/api.h:10: installed header mentions VerbTraits, which belongs to the engine
include/quillbox/api.h:10: installed header mentions traits_of, which belongs to the engine
src/cli/front.cpp:1: includes <quillbox/profile.h>; only src/profile/compat implements it
src/cli/front.cpp:7: includes <quillbox/profile.h>; only src/profile/compat implements it
src/profile/engine_part.cpp:2: includes <quillbox/profile.h>; only src/profile/compat implements it
include/quillbox/api.h:11: installed header mentions carry_out_merge, the door of the program alone
check_layout: 18 violation(s)'
got=$(bash "$check" "$tree")
status=$?
[ "$status" -eq 1 ] || fail "exit status $status on a tree with violations, not 1"
diff <(echo "$expected") <(echo "$got") >&2 || fail "the violations reported differ (above)"

# Without the violations.
sed -i -e '2,3d' "$tree/src/profile/internal.h"
sed -i -e '4,5d' -e '7d' -e '9d' -e 's#quillbox/profile.h#quillbox/quillbox.hpp#' "$tree/src/cli/front.cpp"
sed -i -e '2d' "$tree/src/profile/engine_part.cpp"
sed -i -e '9,12d' -e '3,5d' -e 's/quillbox::secretns::HiddenHelper/int/' "$tree/include/quillbox/api.h"
got=$(bash "$check" "$tree")
status=$?
[ "$status" -eq 0 ] || fail "exit status $status on a clean tree: $got"

[ "$failures" -eq 0 ] || exit 1
echo "check_layout test: passed"
