#!/usr/bin/env bash
# A result that the caller drops does not compile with -Werror=unused-result:
# every function of the C++ interface that gives a Result says so. The same
# calls with their results used compile.
# Usage: unused_result_test.sh COMPILER INCLUDE_DIR
set -euo pipefail
compiler=$1
include=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# compiles NAME CODE: 0 when CODE, in main's body, compiles.
compiles() {
  printf '#include <quillbox/quillbox.hpp>\nint main() {\n  quillbox::Edits edits;\n  %s\n}\n' \
    "$2" >"$work/$1.cpp"
  "$compiler" -std=c++17 -fsyntax-only -Werror=unused-result -I"$include" "$work/$1.cpp" \
    2>"$work/$1.err"
}

expect_refused() {
  if compiles "$1" "$2"; then
    echo "unused result: '$2' compiled" >&2
    failures=$((failures + 1))
  elif ! grep -q 'unused-result\|nodiscard' "$work/$1.err"; then
    echo "unused result: '$2' failed for another reason: $(cat "$work/$1.err")" >&2
    failures=$((failures + 1))
  fi
}

expect_compiled() {
  if ! compiles "$1" "$2"; then
    echo "unused result: '$2' did not compile: $(cat "$work/$1.err")" >&2
    failures=$((failures + 1))
  fi
}

expect_refused apply 'quillbox::apply("p.ini", edits);'
expect_refused load 'quillbox::Profile::load("p.ini");'
expect_refused value 'quillbox::value("p.ini", "S", "k");'
expect_refused merge 'quillbox::merge("p.ini", "q.ini");'
expect_refused clean_up 'quillbox::clean_up("p.ini");'
expect_refused edit_text 'quillbox::edit_text("[S]", edits);'
expect_compiled used 'auto applied = quillbox::apply("p.ini", edits); auto profile = quillbox::Profile::load("p.ini"); return applied && profile ? 1 : 0;'
[ "$failures" -eq 0 ] || exit 1
echo "unused result: dropped results are refused, used ones compile"
