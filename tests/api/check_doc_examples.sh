#!/usr/bin/env bash
# Compiles and runs every ```cpp block of a Markdown page: each block is a
# whole program, compiled as C++17 against the headers and the engine
# library, then run in a fresh temporary directory of its own. A block that
# does not compile, or whose program exits with a status other than 0 (or
# runs longer than 60 seconds), fails the check; so does a page without any
# block, and a block whose fence is indented (it would not be compiled).
# Prints each failure with the page's line of the block and exits 1 when
# there is any.
# Usage: check_doc_examples.sh COMPILER INCLUDE_DIR LIBRARY PAGE [FLAG...]
set -uo pipefail
if [ $# -lt 4 ]; then
  echo "usage: check_doc_examples.sh COMPILER INCLUDE_DIR LIBRARY PAGE [FLAG...]" >&2
  exit 2
fi
compiler=$1
include=$2
library=$3
page=$4
shift 4
flags=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes block N (001, 002, ...) to $work/N.cpp and the page's line of its
# fence to $work/N.line; prints "unterminated LINE" or "indented LINE" for a
# fence it cannot take.
awk -v out="$work" '
  /^```cpp[ \t]*$/ && !inside { inside = 1; n = sprintf("%03d", n + 1); start = NR
                                file = out "/" n ".cpp"; printf "" > file; print NR > (out "/" n ".line")
                                close(out "/" n ".line"); next }
  /^[ \t]+```cpp/ && !inside  { print "indented " NR; next }
  /^```[ \t]*$/ && inside     { inside = 0; close(file); next }
  inside                      { print > file }
  END { if (inside) print "unterminated " start }
' "$page" >"$work/fences" || exit 2

failures=0
while read -r problem line; do
  echo "$page:$line: $problem \`\`\`cpp block" >&2
  failures=$((failures + 1))
done <"$work/fences"

blocks=()
for source in "$work"/*.cpp; do
  [ -e "$source" ] && blocks+=("$(basename "$source" .cpp)")
done
if [ ${#blocks[@]} -eq 0 ]; then
  echo "$page: no \`\`\`cpp block" >&2
  exit 1
fi

# Compiles block N into $work/N and leaves the compiler's status in
# $work/N.status; -UNDEBUG keeps the examples' asserts.
compile() {
  "$compiler" -std=c++17 "${flags[@]}" -UNDEBUG -I"$include" -o "$work/$1" "$work/$1.cpp" \
    "$library" -pthread 2>"$work/$1.err"
  echo $? >"$work/$1.status"
}

# Eight compilers at a time.
for block in "${blocks[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge 8 ]; do wait -n; done
  compile "$block" &
done
wait

for block in "${blocks[@]}"; do
  line=$(cat "$work/$block.line")
  if [ "$(cat "$work/$block.status")" != 0 ]; then
    echo "$page:$line: the block does not compile:" >&2
    cat "$work/$block.err" >&2
    failures=$((failures + 1))
    continue
  fi
  mkdir "$work/run-$block"
  (cd "$work/run-$block" && timeout 60 "$work/$block" >"$work/$block.out" 2>&1)
  status=$?
  if [ $status -ne 0 ]; then
    echo "$page:$line: the block's program exited with status $status:" >&2
    cat "$work/$block.out" >&2
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "doc examples: ${#blocks[@]} blocks of $page compiled and ran"
