#!/usr/bin/env bash
# Builds quillbox, then reads and writes a key of a copy of examples/app.ini.
set -eu
cd "$(dirname "$0")/.."
bash .ci/install-deps
cmake -S . -B build >/dev/null && cmake --build build -j "$(nproc)" --target quillbox >/dev/null
work=$(mktemp -d)
cp examples/app.ini "$work/app.ini"
run() {
  echo "\$ quillbox $*"
  status=0
  ./build/quillbox "$@" || status=$?
  echo "(exit status $status)"
}
run read "$work/app.ini" Window Width
run write "$work/app.ini" Window Width 1024
run read "$work/app.ini" Window Width
echo "--- $work/app.ini now holds:"
cat "$work/app.ini"
rm -r "$work"
