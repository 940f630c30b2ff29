#!/usr/bin/env bash
# The check of a page's C++ examples passes a page whose programs compile and
# end with 0, and fails one with a block that does not compile, a program
# that fails, a fence it would skip, or no block at all.
# Usage: check_doc_examples_test.sh CHECK COMPILER INCLUDE_DIR LIBRARY [FLAG...]
set -uo pipefail
check=$1
compiler=$2
include=$3
library=$4
shift 4
flags=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

good='```cpp
#include <quillbox/quillbox.hpp>
int main() { return quillbox::Profile::parse("[A]\nk=1\n")->get<int>("A", "k") == 1 ? 0 : 1; }
```'
# The program runs in a directory of its own, which starts empty.
writes_file='```cpp
#include <filesystem>
#include <fstream>
int main() {
  bool fresh = std::filesystem::is_empty(".");
  std::ofstream("left.ini") << "[A]\n";
  return fresh ? 0 : 1;
}
```'

# run STATUS NAME BLOCKS: the check of a page holding BLOCKS between two
# paragraphs ends with STATUS.
run() {
  local want=$1 name=$2 text=$3
  printf 'Text before.\n\n%s\n\nText after.\n' "$text" >"$work/$name.md"
  bash "$check" "$compiler" "$include" "$library" "$work/$name.md" "${flags[@]}" >/dev/null 2>"$work/$name.err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "check_doc_examples: $name ended with $got, not $want: $(cat "$work/$name.err")" >&2
    failures=$((failures + 1))
  fi
}
run 0 good "$good"
run 0 fresh_directories "$writes_file

$writes_file"
run 1 exit_status "$good

\`\`\`cpp
int main() { return 1; }
\`\`\`"
run 1 abort '```cpp
#include <cassert>
int main() { assert(1 + 1 == 3); }
```'
run 1 no_compile '```cpp
int main() { return undeclared; }
```'
run 1 indented "$good

  \`\`\`cpp
  int main() { return 0; }
  \`\`\`"
run 1 unterminated "$good

\`\`\`cpp
int main() { return 0; }"
run 1 no_block '```sh
true
```'
[ "$failures" -eq 0 ] || exit 1
echo "check_doc_examples: good pages pass, each kind of bad one fails"
